#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::store {

// Files the store keeps beside its own, written so that a crash or a power cut leaves either
// the old file or the whole new one, never a part.

// Makes a rename or removal in dir survive a power cut.
void syncDirectory(const std::filesystem::path& dir);
bool copyDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error);
bool writeDurably(const std::filesystem::path& to, std::string_view bytes, std::string& error);
// The time now in UTC, by default as YYYYmmdd-HHMMSS for names of files kept for the player.
std::string utcStamp(const char* format = "%Y%m%d-%H%M%S");

}  // namespace platform::store
