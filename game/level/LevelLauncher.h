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

// Where the running level stands: the benchmark drives one until it is won or lost.
enum class LevelOutcome { NoLevel, Running, Won, Failed };
LevelOutcome levelOutcome();
// How many levels `mode` has in the gameplay scene that is running; 0 without one.
int levelCount(int mode);

}  // namespace game
