// Progress carried to another machine: an export imported into an empty data folder gives every
// key back, an import keeps the progress before it aside, and a bad file changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "game/state/ProgressTransfer.h"
#include "platform/runtime/Schema.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreArchive.h"

#ifndef DUNECREST_DATA_DIR
// Used when the build does not define the path. It is relative, so the test must then run from the
// folder that holds data.
#define DUNECREST_DATA_DIR "data"
#endif

namespace game::state {
namespace {

namespace fs = std::filesystem;
using platform::store::PersistentStore;
using platform::store::SqliteStore;
using platform::store::StoredValue;
using platform::store::ValueMap;
using platform::store::test::TempDir;

// One machine: its data folder and the store the game opens there.
struct Machine {
    // Declared before the store, so the folder exists when the store opens in it and is removed
    // only after the store has closed.
    TempDir dir;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(dir.path());
    void use() { PersistentStore::setCurrent(store.get()); }
    // Closes the store and opens the same folder again, so what is read afterwards came from the
    // disk. The current pointer is cleared first so that it never refers to a destroyed store, and
    // the reset comes before the open so that two stores do not hold the folder at once.
    void restart() {
        PersistentStore::setCurrent(nullptr);
        store.reset();
        store = SqliteStore::open(dir.path());
        use();
    }
    // Clears the current store whichever machine it belonged to. After an inner Machine goes out
    // of scope, the outer one has to call use() again.
    ~Machine() { PersistentStore::setCurrent(nullptr); }
};

// Every key the game keeps, each with a value of its kind that no default gives.
ValueMap everyKeySet() {
    ValueMap all;
    // Raised before each use, so the first key gets 8, 0.08 or v8 according to its kind, and the
    // values differ from key to key. The sequence is the same on every call, so a test can write
    // one result and compare with another.
    int n = 7;
    auto put = [&](std::string key, KeyKind kind) {
        ++n;
        if (kind == KeyKind::Int) all.emplace(key, StoredValue(n));
        if (kind == KeyKind::Float) all.emplace(key, StoredValue(n / 100.f));
        if (kind == KeyKind::String) all.emplace(key, StoredValue("v" + std::to_string(n)));
    };
    for (const NamedKey& k : everyFixedKey()) put(std::string(k.name), k.kind);
    // Cars and colours have names built from an index and are not in the fixed list, so they are
    // added separately.
    for (int v = 0; v < kVehicleCount; ++v) put(carKey(v), KeyKind::Int);
    for (int c = 0; c < kColourCount; ++c) put(colourKey(c), KeyKind::Int);
    return all;
}

void setAll(PersistentStore& store, const ValueMap& values) {
    for (const auto& [key, value] : values) {
        // Picks the setter from the type held in the variant, so a value keeps its kind in the
        // store. The init capture copies the key because structured bindings could not be captured
        // directly before C++20.
        std::visit(
            [&, key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::int32_t>) store.setInt(key, v);
                if constexpr (std::is_same_v<V, float>) store.setFloat(key, v);
                if constexpr (std::is_same_v<V, std::string>) store.setString(key, v);
            },
            value);
    }
}

// Directory order is unspecified, so callers take the first entry only after checking that there
// is exactly one.
std::vector<fs::path> backupsIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(ProgressTransfer::kBackupPrefix)) {
            out.push_back(entry.path());
        }
    }
    return out;
}

TEST(ProgressTransfer, AnExportImportedIntoAnEmptyDataFolderRestoresEveryKey) {
    Machine old;
    old.use();
    setAll(*old.store, everyKeySet());
    // This key is not in everyKeySet, so the exact comparison with the snapshot at the end fails
    // if the export carries it along.
    old.store->setInt("DemoClicks", 4);  // the demo scene's counter is not progress
    const TransferResult exported = ProgressTransfer::exportToDataFolder();
    ASSERT_TRUE(exported.ok) << exported.message;
    EXPECT_EQ(exported.file.parent_path(), old.dir.path());
    EXPECT_NE(exported.message.find(exported.file.string()), std::string::npos) << "says where";

    Machine fresh;
    fresh.use();
    // The file keeps its name, since importNewest finds an export in the data folder by name.
    const fs::path carried = fresh.dir.path() / exported.file.filename();
    fs::copy_file(exported.file, carried);
    const TransferResult imported = ProgressTransfer::importNewest();
    ASSERT_TRUE(imported.ok) << imported.message;
    EXPECT_EQ(imported.file, carried);
    fresh.restart();  // on the disk, not only in memory
    EXPECT_EQ(fresh.store->snapshot(), everyKeySet());

    // The empty progress before it was kept aside, and the notice says where.
    ASSERT_EQ(backupsIn(fresh.dir.path()).size(), 1u);
    EXPECT_EQ(imported.backup, backupsIn(fresh.dir.path())[0]);
    EXPECT_NE(imported.message.find(imported.backup.string()), std::string::npos);
}

TEST(ProgressTransfer, AnImportReplacesTheProgressAndItsBackupBringsTheOldBack) {
    Machine machine;
    machine.use();
    setAll(*machine.store, {{"TotalCoins", StoredValue(900)}, {"Car2", StoredValue(3)}});
    // Lies in the outer machine's folder, so it survives the end of the inner machine, whose own
    // folder is temporary.
    const fs::path file = machine.dir.path() / "other.json";
    {
        Machine other;
        other.use();
        other.store->setInt("TotalCoins", 5);
        other.store->setFloat("SoundValue", 0.3f);
        ASSERT_TRUE(ProgressTransfer::exportTo(file).ok);
    }
    // The inner machine cleared the current store as it was destroyed, so this one must be made
    // current again before the import.
    machine.use();
    machine.store->setInt("DemoClicks", 2);
    const TransferResult imported = ProgressTransfer::importFrom(file);
    ASSERT_TRUE(imported.ok) << imported.message;
    // An import replaces progress rather than merging it: coins go from 900 to 5 and Car2
    // disappears. DemoClicks is not progress, so it stays at 2.
    const ValueMap after{{"TotalCoins", StoredValue(5)},
                         {"SoundValue", StoredValue(0.3f)},
                         {"DemoClicks", StoredValue(2)}};  // no Car2: it is not in the file
    EXPECT_EQ(machine.store->snapshot(), after);

    // A backup is an ordinary progress file when given by path. Importing it removes SoundValue
    // again, which was not there before, and makes a second backup of the state it replaces.
    ASSERT_TRUE(ProgressTransfer::importFrom(imported.backup).ok);
    machine.restart();
    const ValueMap back{
        {"TotalCoins", StoredValue(900)}, {"Car2", StoredValue(3)}, {"DemoClicks", StoredValue(2)}};
    EXPECT_EQ(machine.store->snapshot(), back);
    EXPECT_EQ(backupsIn(machine.dir.path()).size(), 2u) << "one backup per import, none lost";
}

std::string goodExport() {
    Machine other;
    other.use();
    other.store->setInt("TotalCoins", 5);
    const fs::path file = other.dir.path() / "good.json";
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(ProgressTransfer::exportTo(file).ok);
    // Read in binary and through stream buffer iterators, which skip no whitespace, so the text is
    // byte for byte what was exported.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Encodes values under this game's own format name, so a refusal has to come from the version or
// the keys that the caller chose.
std::string ours(const ValueMap& values, int formatVersion = ProgressTransfer::kFormatVersion) {
    return platform::store::StoreArchive::encode(
        {std::string(ProgressTransfer::kFormat), formatVersion, "9.9.9", "2030-01-01T00:00:00Z"},
        values);
}

// The file is a function so that its text is made while the test runs, not when the table is
// built. The reason is a fragment that the message must contain.
struct BadImport {
    const char* name;
    std::function<std::string()> file;
    const char* reason;
};

class ABadImport : public ::testing::TestWithParam<BadImport> {};

TEST_P(ABadImport, ChangesNothingWritesNoBackupAndSaysWhy) {
    Machine machine;
    machine.use();
    setAll(*machine.store, {{"TotalCoins", StoredValue(900)}, {"CarColor3", StoredValue(1)}});
    const ValueMap before = machine.store->snapshot();
    const fs::path file = machine.dir.path() / "dunecrest-progress-bad.json";
    {
        std::ofstream out(file, std::ios::binary);
        out << GetParam().file();
    }
    const TransferResult result = ProgressTransfer::importFrom(file);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(GetParam().reason), std::string::npos) << result.message;
    EXPECT_NE(result.message.find("Nothing was imported"), std::string::npos) << result.message;
    // Reopening from disk shows that the refused import left nothing behind in the database
    // either.
    machine.restart();
    EXPECT_EQ(machine.store->snapshot(), before);
    EXPECT_TRUE(backupsIn(machine.dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    ProgressTransfer, ABadImport,
    ::testing::Values(
        BadImport{"Damaged",
                  [] {
                      std::string text = goodExport();
                      // The offset 14 skips the quoted name, the colon and one space, and lands on
                      // the 5. Changing one digit keeps the text well formed and equally long, so
                      // only the checksum can tell. It depends on the exporter's spacing.
                      text[text.find("\"TotalCoins\": 5") + 14] = '6';
                      return text;
                  },
                  "checksum does not match"},
        BadImport{"CutShort", [] { return goodExport().substr(0, 150); }, "cut short"},
        BadImport{"Empty", [] { return std::string(); }, "not a progress file"},
        BadImport{"AnotherGamesFile",
                  [] {
                      // Well formed and holding a key that this game does keep; the format name
                      // alone must get it refused.
                      return platform::store::StoreArchive::encode(
                          {"sandbox-saves", 1, "2.0", "2030-01-01T00:00:00Z"},
                          {{"TotalCoins", StoredValue(1)}});
                  },
                  "not this game's progress"},
        BadImport{"NotAProgressFile", [] { return std::string("coins=1000000\n"); },
                  "not a progress file"},
        BadImport{"FromANewerGame", [] { return ours({}, ProgressTransfer::kFormatVersion + 1); },
                  "update the game"},
        BadImport{"TooLarge",
                  [] { return std::string(platform::store::StoreArchive::kMaxBytes + 1, '{'); },
                  "too large"},
        BadImport{"AKeyTheGameDoesNotKeep",
                  [] {
                      return ours({{"Cheat", StoredValue(1)}});
                  },
                  "\"Cheat\", which this game does not keep"},
        BadImport{"AKeyOfTheWrongKind",
                  [] {
                      // The key is known but its value is text, so checking names alone would let
                      // it through.
                      return ours({{"TotalCoins", StoredValue(std::string("lots"))}});
                  },
                  "\"TotalCoins\" should hold a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressTransfer, TheNewestExportIsImportedAndBackupsAreNot) {
    TempDir dir;
    // An empty folder gives no result rather than an error.
    EXPECT_FALSE(ProgressTransfer::newestExport(dir.path()));
    auto touch = [&](const char* name, int secondsAgo) {
        // The temporary stream closes at the end of this statement, so the time set next is not
        // overwritten by a late write. Setting ages explicitly keeps the order independent of how
        // fast the files are made.
        std::ofstream(dir.path() / name) << "{}";
        fs::last_write_time(dir.path() / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    touch("dunecrest-progress-20260101-000000.json", 50);
    // Twenty seconds old against fifty, so it wins by write time, although the other name carries
    // a date. The three files after it are newer still and must be passed over for their names: a
    // backup, another extension and another prefix.
    touch("dunecrest-progress-carried.json", 20);  // copied here last, whatever its name
    touch("dunecrest-progress-backup-20270101-000000.json", 1);
    touch("dunecrest-progress-notes.txt", 1);
    touch("analytics.json", 1);
    EXPECT_EQ(ProgressTransfer::newestExport(dir.path()),
              dir.path() / "dunecrest-progress-carried.json");
}

// The colour flags' names are scene data: the keys carried must be the ones the colour screen
// writes.
TEST(ProgressTransfer, CarriesTheColourFlagsTheColourScreenNames) {
    std::ifstream in(fs::path(DUNECREST_DATA_DIR) / "scenes" / "InappPurchase.json");
    const auto scene = platform::Json::parse(in);
    std::vector<std::string> named;
    // A std::function because the lambda calls itself for child objects; the component may sit at
    // any depth. Missing components or children count as empty lists.
    std::function<void(const platform::Json&)> walk = [&](const platform::Json& o) {
        for (const auto& c : o.value("components", platform::Json::array())) {
            if (c.value("type", "") == "inappColorsSelection") {
                named = c["fields"]["jeapCustomization"]["carKey"].get<std::vector<std::string>>();
            }
        }
        for (const auto& child : o.value("children", platform::Json::array())) walk(child);
    };
    for (const auto& o : scene["objects"]) walk(o);
    // Must stop the test on a mismatch, since the loop below indexes up to kColourCount. The names
    // are compared by position, so their order in the scene counts too.
    ASSERT_EQ(named.size(), static_cast<size_t>(kColourCount));
    for (int c = 0; c < kColourCount; ++c) {
        EXPECT_EQ(named[static_cast<size_t>(c)], colourKey(c));
        EXPECT_EQ(ProgressTransfer::progressKind(named[static_cast<size_t>(c)]), KeyKind::Int);
    }
}

}  // namespace
}  // namespace game::state
