#pragma once

#include <filesystem>
#include <string>

#include "LevelDescription.h"
#include "platform/runtime/Schema.h"

namespace game {

// The object generator behind {"generate": "LevelZones", "source": "levels/desert.json",
// "mode": 0, "controller": "#gm", "ground": "#ground"}: one inactive zone object per level,
// in level order, with its start and end markers, terrain and the far ground round it, track,
// coins, checkpoints, finish, crash volumes, barriers and rocks, in world coordinates. Same
// file, same objects.
platform::Json generateLevelZones(const platform::Json& request,
                                  const std::filesystem::path& dataRoot, std::string& error);

// With "playedMode" and "playedLevel" in the request only that zone is built; the others are
// empty inactive shells of the same id and name (GameManager's `playedZoneInput` gives both).
// `playedZone` brings a stored level into range.
size_t playedZone(int storedLevel, size_t zones);

// One zone from a parsed description (`controller` and `ground` are reference texts).
platform::Json generateLevelZone(const LevelDescription& description, size_t level,
                                 const std::string& controller, const std::string& ground);

}  // namespace game
