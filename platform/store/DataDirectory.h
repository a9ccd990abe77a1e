#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform::store {

// The folder that holds the player's progress: the override (the game's --data-dir) when given,
// else $XDG_DATA_HOME/<game> when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/<game>, where `game` is the game's own folder name. Creates it when
// missing; if that fails the path is still returned and opening a store there falls back to
// memory with one error line.
std::filesystem::path dataDirectory(std::string_view game,
                                    std::optional<std::filesystem::path> override = std::nullopt);

}  // namespace platform::store
