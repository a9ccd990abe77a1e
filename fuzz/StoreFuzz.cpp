// Store files: the input is a progress file and its write-ahead log as the data folder holds
// them, the first four bytes giving the length of the file (little-endian) and the rest after
// it the log (none when empty). The store opens them, every game key is read as each kind, one
// value is written, the store closes and opens again, and a value it reported saved is there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Harness.h"
#include "game/state/Keys.h"
#include "platform/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;
using platform::store::SqliteStore;

void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("dunecrest-fuzz-store");
    folder.clear();
    const fs::path& dir = folder.path();
    std::size_t fileSize = size;
    if (size >= 4) {
        fileSize = std::min<std::size_t>(size - 4, data[0] | data[1] << 8 | data[2] << 16 |
                                                       static_cast<std::size_t>(data[3]) << 24);
        data += 4;
        size -= 4;
    }
    write(dir / "progress.db", data, fileSize);
    if (size > fileSize) write(dir / "progress.db-wal", data + fileSize, size - fileSize);

    constexpr std::string_view kWritten = game::state::kTotalCoins.name;
    constexpr int kValue = 4242;
    bool saved = false;
    {
        auto store = SqliteStore::open(dir);
        for (const auto& key : game::state::everyFixedKey()) {
            (void)store->hasKey(key.name);
            (void)store->getInt(key.name, -1);
            (void)store->getFloat(key.name, -1);
            (void)store->getString(key.name, "-");
        }
        saved = store->setInt(kWritten, kValue);
    }
    auto reopened = SqliteStore::open(dir);
    if (saved && reopened->getInt(kWritten) != kValue) {
        std::fprintf(stderr, "a saved value was lost: %s reads %d after reopening, not %d\n",
                     std::string(kWritten).c_str(), reopened->getInt(kWritten), kValue);
        std::abort();
    }
    return 0;
}
