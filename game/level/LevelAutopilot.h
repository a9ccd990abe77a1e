#pragma once

#include <string>

namespace game {

// Hands the running level's vehicle to the autopilot (or takes it back), following the active
// zone's track. For tests, benchmarks and the automation script; the player never sees it.
// Returns what stood in the way, or "" when done.
std::string setLevelAutopilot(bool on);

}  // namespace game
