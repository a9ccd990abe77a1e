#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Runtime.h"

namespace game {

// Opening level `level` of `mode` the way the level list does: the choice is stored, the
// gameplay scene loads, and `step` runs frames until its countdown has handed over. Empty on
// success, else what went wrong. The app's script command and the tests share it.
std::string openLevel(platform::Runtime& runtime, int mode, int level,
                      const std::function<void()>& step);

}  // namespace game
