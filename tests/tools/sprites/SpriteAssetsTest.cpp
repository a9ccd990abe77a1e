/*
 * Checks the sprite files, the catalogue that draws them and the data that names them against each
 * other. Names are gathered from the scene files and the ad settings, then looked up as PNG files
 * or as recipes in the catalogue. The last tests run the sprite tool as a separate process,
 * writing to temporary folders, and compare its output byte for byte with a second run and with
 * the files kept in the data folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <stb_image.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "SpriteCatalog.h"

namespace tools::sprites {
namespace {

namespace fs = std::filesystem;

// The build passes the data folder in as a macro.
const fs::path kData = DUNECREST_DATA_DIR;

// Every string in the scene files that names an interface sprite, whatever field holds it.
std::set<std::string> spriteNamesInScenes() {
    std::set<std::string> names;
    // A lambda cannot name itself, so it takes itself as the first argument in order to recurse.
    auto walk = [&](auto&& self, const nlohmann::json& j) -> void {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s.starts_with("ui/")) names.insert(s);
        }
        // Looping over an object visits its values, so a sprite name used as a key is not
        // collected.
        if (j.is_structured())
            for (const auto& child : j) self(self, child);
    };
    for (const auto& e : fs::directory_iterator(kData / "scenes")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        // With exceptions turned off, a bad file gives a discarded value. That is neither a string
        // nor structured, so the walk below adds nothing for it and the remaining files are still
        // read.
        auto doc = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << e.path() << " does not parse";
        walk(walk, doc);
    }
    return names;
}

std::string readBytes(const fs::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Relative path -> contents of every file under dir.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    // Keys are relative to dir so that snapshots of two different folders can be compared. A
    // folder that does not exist makes the iterator throw, which fails the test.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = readBytes(e.path());
    return files;
}

// Reserves a unique path under the system's temporary folder and removes whatever is there at the
// end. It does not create the folder: the tool has to do that, and one test puts a plain file
// there instead.
class TempDir {
public:
    explicit TempDir(const std::string& tag)
        : path_(fs::temp_directory_path() /
                ("sprites-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        // A process with the same id may have left something under this name.
        fs::remove_all(path_);
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Returns the raw status from system(), which is not the exit code itself, so callers only compare
// it with zero. The quotes keep paths with spaces in one piece.
int runTool(const fs::path& out) {
    std::string command = std::string("'") + MAKE_SPRITES + "' '" + out.string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

TEST(SceneSprites, EveryNameUsedInScenesIsAPngWithVisiblePixels) {
    auto names = spriteNamesInScenes();
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty()) << "no ui/ names found under " << kData / "scenes";
    for (const auto& name : names) {
        fs::path file = kData / "sprites" / (name + ".png");
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels puts alpha at every fourth byte, whatever the file itself stores.
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << file << ": " << stbi_failure_reason();
        bool visible = false;
        for (int i = 0; i < w * h && !visible; ++i) visible = pixels[i * 4 + 3] > 0;
        stbi_image_free(pixels);
        EXPECT_TRUE(visible) << file << " is fully transparent";
        EXPECT_GE(std::min(w, h), 64) << file;
        EXPECT_LE(std::max(w, h), 512) << file;
    }
}

TEST(SceneSprites, CatalogueDrawsEveryNameUsedInScenes) {
    for (const auto& name : spriteNamesInScenes())
        EXPECT_NE(SpriteCatalog::find(name), nullptr) << name << " is used but never drawn";
}

// Art that runs into the edge of its image is clipped: a slip in the drawing coordinates. Art
// meant to fill its image (an ad's) must cover every edge pixel, or the game shows through.
TEST(SpriteCatalog, ArtKeepsClearOfItsEdgesOrFillsThemCompletely) {
    for (const auto& recipe : SpriteCatalog::recipes()) {
        Canvas c = SpriteCatalog::render(recipe);
        // These start at the opposite ends of the range so that the first pixel replaces both.
        // Corners are visited twice, which changes neither a maximum nor a minimum.
        float most = 0.0f, least = 1.0f;
        auto edge = [&](int x, int y) {
            most = std::max(most, c.pixel(x, y).a);
            least = std::min(least, c.pixel(x, y).a);
        };
        for (int x = 0; x < c.width(); ++x) {
            edge(x, 0);
            edge(x, c.height() - 1);
        }
        for (int y = 0; y < c.height(); ++y) {
            edge(0, y);
            edge(c.width() - 1, y);
        }
        if (recipe.fullBleed)
            EXPECT_GT(least, 0.999f) << recipe.name;
        else
            EXPECT_LT(most, 0.05f) << recipe.name;
    }
}

// The ads' art named in data/settings/ad_creatives.json, each drawn at the size its panel
// shows it, so no ad stretches its picture.
TEST(AdCreativeSprites, EveryCreativeNamesArtDrawnAtItsPanelsSize) {
    std::ifstream in(kData / "settings" / "ad_creatives.json");
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    // A missing or malformed file gives a discarded value and stops here. The document is const,
    // so its keys must be known to exist before they are indexed.
    ASSERT_TRUE(doc.is_object() && doc.contains("creatives"));
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"banner", {320, 50}}, {"mediumRectangle", {300, 250}}, {"fullScreen", {720, 540}}};
    ASSERT_FALSE(doc["creatives"].empty());
    for (const auto& creative : doc["creatives"]) {
        for (const auto& [key, size] : sizes) {
            ASSERT_TRUE(creative.contains(key)) << creative.dump();
            const std::string name = creative[key].get<std::string>();
            const SpriteRecipe* recipe = SpriteCatalog::find(name);
            ASSERT_NE(recipe, nullptr) << name << " is named but never drawn";
            EXPECT_EQ(std::pair(recipe->width, recipe->height), size) << name;
        }
    }
    EXPECT_NE(SpriteCatalog::find(doc.value("button", "")), nullptr) << "the buttons' sprite";
}

// Same bytes on every run, and the committed files are exactly what the tool draws now: art
// changed in code but not regenerated shows up here.
TEST(MakeSprites, RunsWriteTheSameBytesAsEachOtherAndAsTheCommittedFiles) {
    TempDir first("a"), second("b");
    // Side by side: one run takes a minute and a half on the sanitised build.
    auto secondRun = std::async(std::launch::async, [&] { return runTool(second.path()); });
    // If this fails the test returns early, yet the future's destructor waits for the other run,
    // and it does so before the folder that run writes to is removed.
    ASSERT_EQ(runTool(first.path()), 0);
    ASSERT_EQ(secondRun.get(), 0);
    auto a = snapshot(first.path()), b = snapshot(second.path());
    auto committed = snapshot(kData / "sprites");
    EXPECT_EQ(a.size(), SpriteCatalog::recipes().size());
    // The loop below goes over the new files only, so a leftover file in the data folder shows up
    // through this count.
    EXPECT_EQ(a.size(), committed.size()) << "stale or missing files under " << kData / "sprites";
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name << " missing from the second run";
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
        auto kept = committed.find(name);
        EXPECT_TRUE(kept != committed.end() && kept->second == bytes)
            << name
            << " under data/sprites is not what the tool draws: run make-sprites data/sprites";
    }
}

TEST(MakeSprites, UnwritableFolderFailsWithExitCode) {
    TempDir dir("blocked");
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // tool starts. A file in the way blocks the folder whatever rights the user has.
    std::ofstream(dir.path().string()) << "a file where the folder should be";
    EXPECT_NE(runTool(dir.path()), 0);
}

}  // namespace
}  // namespace tools::sprites
