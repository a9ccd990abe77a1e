#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "PersistentStore.h"

namespace platform::store {

// What an archive says about itself: whose it is, the version of its layout, the version of the
// program that wrote it and when.
struct ArchiveHeader {
    std::string format;
    int formatVersion = 0;
    std::string gameVersion;
    std::string exported;  // UTC, YYYY-mm-ddTHH:MM:SSZ
};

// A store's values in one file that can be carried to another machine: JSON text with the
// header, the values (a whole number, a fraction or a text each, by kind) and a checksum over
// everything else, so a damaged, cut or edited file is told from a sound one before any of it
// is used.
class StoreArchive {
public:
    // Progress takes a few kilobytes; anything this big is not an archive of ours.
    static constexpr std::uintmax_t kMaxBytes = 1 << 20;

    struct Read {
        ArchiveHeader header;
        ValueMap values;
        std::string error;  // why the archive cannot be used, in words for the player
        bool ok() const { return error.empty(); }
    };

    // Floats that are not finite have no JSON form: the caller leaves them out.
    static std::string encode(const ArchiveHeader& header, const ValueMap& values);
    // Checks the whole text: JSON, the format's name, a version this program reads (at most
    // newestVersion), the checksum and every value's kind.
    static Read decode(std::string_view bytes, std::string_view format, int newestVersion);
    // decode over a file of at most kMaxBytes.
    static Read readFile(const std::filesystem::path& file, std::string_view format,
                         int newestVersion);
};

}  // namespace platform::store
