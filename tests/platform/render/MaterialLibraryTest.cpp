/*
 * Loads material tables from JSON and checks what comes back, first for the shipped file and then
 * for short inline texts. A load takes a path, a parse takes text plus the name to show in
 * messages; both report success through a bool and hand back a library even on failure, which the
 * tests query by material name. Each load runs inside the scope of a LogCapture, so that its error
 * lines can be counted and read afterwards.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/MaterialLibrary.h"
#include "platform/runtime/Log.h"

namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::render::Material;
using platform::render::MaterialLibrary;
using platform::render::MaterialTexture;

// This is the game's own data file, so an edit to the data alone can fail the first test.
const std::filesystem::path kShipped =
    std::filesystem::path(DUNECREST_DATA_DIR) / "settings" / "materials.json";

TEST(MaterialLibraryTest, ShippedFileIsCleanAndHoldsWhatTheGameUses) {
    LogCapture log;
    // The flag starts at the opposite of the expected result, here and in the failure tests, so a
    // load that never writes it is caught.
    bool ok = false;
    MaterialLibrary lib = MaterialLibrary::load(kShipped, &ok);
    EXPECT_TRUE(ok);
    // The streamed part is evaluated only when the check fails, which means there is a line for
    // front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    for (const char* name :
         {"sand", "snow", "rock", "road", "snowroad", "coin", "checkpoint", "checkpoint_lit",
          "finish", "water", "ice", "barrier", "wreck", "car_base", "tyre", "glass"})
        EXPECT_TRUE(lib.contains(name)) << name;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(lib.contains("car_color_" + std::to_string(i))) << i;

    // Colour 0 is what every vehicle shows before the player picks one.
    const Material& red = lib.get("car_color_0");
    // Bounds rather than exact values: the shade may be tuned as long as it stays clearly red.
    EXPECT_GT(red.color.r, 0.7f);
    EXPECT_LT(red.color.g, 0.2f);
    EXPECT_LT(red.color.b, 0.2f);
    EXPECT_EQ(lib.get("sand").texture, MaterialTexture::Sand);
    EXPECT_EQ(lib.get("snowroad").texture, MaterialTexture::SnowRoad);
    EXPECT_TRUE(lib.get("checkpoint_lit").emissive);
    EXPECT_FALSE(lib.get("checkpoint").emissive);
}

TEST(MaterialLibraryTest, ReadsEveryKeyAndDefaultsTheRest) {
    LogCapture log;
    bool ok = false;
    MaterialLibrary lib = MaterialLibrary::parse(
        R"({"a": {"color": [0.5, 0.25, 0, 0.5], "texture": "metal", "emissive": true},
            "b": {"color": [0, 1, 0]}, "c": {}})",
        "m.json", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lib.size(), 3u);
    // The colour parts are exact in binary, so comparing them with == is sound.
    EXPECT_EQ(lib.get("a"), (Material{{0.5f, 0.25f, 0, 0.5f}, MaterialTexture::Metal, true}));
    // Three numbers are a complete colour; alpha then becomes 1.
    EXPECT_EQ(lib.get("b").color, (platform::Color{0, 1, 0, 1}));
    EXPECT_EQ(lib.get("c"), MaterialLibrary::fallback());
    // An unknown name gives null from find() but the fallback material from get().
    EXPECT_EQ(lib.find("missing"), nullptr);
    EXPECT_EQ(lib.get("missing"), MaterialLibrary::fallback());
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"a", "b", "c"}));
}

// One row of the table below. Rows that are objects pair the bad key with a good one, so dropping
// the whole entry would show.
struct BadKey {
    const char* entry;  // the value of material "m"
    const char* place;  // what the one error line must name
    Material expected;  // "m" after loading: the good keys kept, the bad one at its default
};

TEST(MaterialLibraryTest, EachBadKeyGetsOneLineNamingFileAndKeyAndKeepsItsDefault) {
    const Material metal{{}, MaterialTexture::Metal, false};
    // A colour component of 2 is refused, not clamped. The last row is no object at all, so the
    // error names just the material.
    const BadKey cases[] = {
        {R"({"color": [1, 0], "texture": "metal"})", "m.color", metal},
        {R"({"color": [1, 0, 2], "texture": "metal"})", "m.color", metal},
        {R"({"color": "red", "texture": "metal"})", "m.color", metal},
        {R"({"color": [1, 0, 0, "x"], "texture": "metal"})", "m.color", metal},
        {R"({"texture": "gold", "color": [1, 0, 0]})", "m.texture", {{1, 0, 0, 1}}},
        {R"({"texture": 3, "color": [1, 0, 0]})", "m.texture", {{1, 0, 0, 1}}},
        {R"({"emissive": "yes", "texture": "metal"})", "m.emissive", metal},
        {R"({"glow": true, "texture": "metal"})", "m.glow", metal},
        {R"([1, 2])", "m", {}},
    };
    for (const BadKey& c : cases) {
        LogCapture log;
        bool ok = true;
        std::string text = std::string(R"({"sand": {"texture": "sand"}, "m": )") + c.entry + "}";
        MaterialLibrary lib = MaterialLibrary::parse(text, "data/settings/m.json", &ok);
        EXPECT_FALSE(ok) << c.entry;
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(log.count(LogLevel::Error), 1u) << c.entry;
        const std::string line = log.lines().front().text;
        EXPECT_NE(line.find("data/settings/m.json"), std::string::npos) << line;
        // The colons on both sides make the place exact: ": m:" is not found in a line about
        // "m.color".
        EXPECT_NE(line.find(std::string(": ") + c.place + ":"), std::string::npos) << line;
        EXPECT_EQ(lib.get("m"), c.expected) << c.entry;
        EXPECT_TRUE(lib.contains("m")) << "a bad entry still names a material";
        EXPECT_EQ(lib.get("sand").texture, MaterialTexture::Sand) << "other entries load";
    }
}

TEST(MaterialLibraryTest, UnreadableOrMalformedFileGivesOneLineAndAnEmptyLibrary) {
    const auto missing =
        std::filesystem::temp_directory_path() / "dunecrest-no-such-materials.json";
    {
        LogCapture log;
        bool ok = true;
        MaterialLibrary lib = MaterialLibrary::load(missing, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(lib.size(), 0u);
        ASSERT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_NE(log.lines().front().text.find(missing.string()), std::string::npos);
    }
    // Broken JSON and well-formed JSON whose root is not an object end the same way.
    for (const char* text : {"{\"sand\": ", "[]", "", "\"sand\""}) {
        LogCapture log;
        bool ok = true;
        MaterialLibrary lib = MaterialLibrary::parse(text, "m.json", &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(lib.size(), 0u) << text;
        ASSERT_EQ(log.count(LogLevel::Error), 1u) << text;
        // rfind from position 0 can match only at the start, so the line must begin with the name
        // given to parse.
        EXPECT_EQ(log.lines().front().text.rfind("m.json: ", 0), 0u) << log.lines().front().text;
    }
}

}  // namespace
