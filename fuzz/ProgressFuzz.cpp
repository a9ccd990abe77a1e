// Progress imports: the input is a file a player might import. It is imported over a store that
// holds some progress; a refused file must leave that progress as it was, and an accepted one
// must leave exactly the file's values, with the progress before it in a backup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Harness.h"
#include "game/state/ProgressTransfer.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/StoreArchive.h"

namespace {

namespace fs = std::filesystem;
using game::state::ProgressTransfer;
using platform::store::MemoryStore;
using platform::store::PersistentStore;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder("dunecrest-fuzz-progress");
    folder.clear();
    const fs::path file = folder.path() / "import.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    MemoryStore store(folder.path());
    PersistentStore::setCurrent(&store);
    store.setInt("TotalCoins", 900);
    store.setInt("CarColor2", 1);
    store.setInt("DemoClicks", 3);  // not progress: an import leaves it
    const auto before = store.snapshot();
    const auto result = ProgressTransfer::importFrom(file);
    const auto after = store.snapshot();
    PersistentStore::setCurrent(nullptr);

    if (!result.ok) {
        if (after != before || !result.backup.empty()) std::abort();
        return 0;
    }
    auto expected = platform::store::StoreArchive::readFile(file, ProgressTransfer::kFormat,
                                                            ProgressTransfer::kFormatVersion)
                        .values;
    expected.insert_or_assign("DemoClicks", platform::store::StoredValue(3));
    if (after != expected || !fs::exists(result.backup)) std::abort();
    return 0;
}
