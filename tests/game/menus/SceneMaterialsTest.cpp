// Every material a scene names must exist in the material library, so a misspelt name fails
// here instead of drawing plain white in the game.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/EnviormentTexture.h"
#include "game/menus/TextureImplete.h"
#include "game/menus/changeTexture.h"
#include "game/menus/registerMenuComponents.h"
#include "game/registry.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"

namespace menustest {
namespace {

namespace fs = std::filesystem;
using platform::SceneObject;
using platform::render::MaterialLibrary;
using platform::render::MeshRenderer;

// The build defines the macro as the folder that holds settings/materials.json and the scenes
// directory.
const fs::path kData = DUNECREST_DATA_DIR;

// "file: object: Type: name" for each name under `root` that the library lacks. Empty names
// are unset fields, not names.
void findMissing(const SceneObject& root, const std::string& file, const MaterialLibrary& lib,
                 std::vector<std::string>& out) {
    root.visit([&](const SceneObject& o) {
        // Each component that stores material names needs its own branch below; names in a
        // component without one go unchecked. The order of the branches also fixes the order of
        // the messages, which the typo test compares.
        auto check = [&](const char* type, const std::string& name) {
            if (!name.empty() && !lib.contains(name))
                out.push_back(file + ": " + o.path() + ": " + type + ": " + name);
        };
        // A set keeps names in two places, the plain `mat` list and the `chnagedMat` of each
        // numbered slot. Both texture components below hold such sets, so they share this check.
        auto checkSet = [&](const char* type, const game::numberofRend& set) {
            for (const auto& m : set.mat) check(type, m);
            for (const auto& n : set.matNum) check(type, n.chnagedMat);
        };
        if (auto* r = o.getComponent<MeshRenderer>())
            for (const auto& m : r->sharedMaterials()) check("MeshRenderer", m);
        // The car's names are a list plus one single field, which has to be checked separately.
        if (auto* t = o.getComponent<game::TextureImplete>()) {
            for (const auto& m : t->CarMaterials) check("TextureImplete", m);
            check("TextureImplete", t->CarMaterials_1);
        }
        if (auto* c = o.getComponent<game::changeTexture>())
            for (const auto& d : c->dres)
                for (const auto& set : d.numRend) checkSet("changeTexture", set);
        if (auto* e = o.getComponent<game::EnviormentTexture>())
            for (const auto& set : e->dress) checkSet("EnviormentTexture", set);
        return true;
    });
}

// Loads a scene as the game does and lists its missing names; a scene that does not load is
// a failure of its own.
std::vector<std::string> missingIn(const platform::SceneLoadResult& result, const std::string& file,
                                   const MaterialLibrary& lib) {
    // An EXPECT and not an ASSERT, so a scene that loaded with errors is still searched for
    // missing names. Without any scene the empty list is returned, and the failure is already
    // recorded here.
    EXPECT_TRUE(result.ok()) << result.report();
    std::vector<std::string> out;
    if (!result.scene) return out;
    for (size_t i = 0; i < result.scene->rootCount(); ++i)
        findMissing(*result.scene->root(i), file, lib, out);
    // Templates are kept apart from the root objects, so a name used in a template alone, like the
    // Track in the fixture below, is found by this loop.
    for (const auto& [name, t] : result.scene->templates()) findMissing(*t, file, lib, out);
    return out;
}

class SceneMaterialsTest : public ::testing::Test {
protected:
    // Scene files name their components by type, so the types are registered before any scene is
    // read; findMissing() looks at the components built from them.
    void SetUp() override {
        game::registerComponents();
        platform::render::registerRenderComponents();
        game::registerMenuComponents();
    }
    // Loaded while the fixture is constructed, which comes before SetUp().
    MaterialLibrary lib = MaterialLibrary::load(kData / "settings" / "materials.json");
};

TEST_F(SceneMaterialsTest, EverySceneNamesOnlyMaterialsOfTheLibrary) {
    // With an empty library each name in each scene would be reported, so the test stops here with
    // one clear failure.
    ASSERT_GT(lib.size(), 0u);
    size_t scenes = 0;
    for (const auto& e : fs::directory_iterator(kData / "scenes")) {
        if (e.path().extension() != ".json") continue;
        ++scenes;
        auto missing = missingIn(platform::SceneFile::load(e.path()), e.path().filename(), lib);
        // One failure for each name, so a single run lists the misspelt names of all scenes.
        for (const auto& m : missing) ADD_FAILURE() << "no such material: " << m;
    }
    // A folder without scene files would otherwise pass with nothing checked.
    EXPECT_GT(scenes, 0u);
}

// Every kind of material field once; @0..@4 stand for the names under test.
const char* kFixture = R"({"objects": [
  {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {
    "materials": ["@0", "car_color_0"]}}]},
  {"name": "Car", "components": [{"type": "TextureImplete", "fields": {
    "CarBody": "Body", "CarMaterials": ["car_color_0", "@1"], "CarMaterials_1": "@2"}}]},
  {"name": "Trim", "components": [{"type": "changeTexture", "fields": {"dres": [
    {"numRend": [{"Render": "Body", "matNum": [{"matNumber": 0, "chnagedMat": "@3"}]}]}]}}]}],
  "templates": {"Track": {"name": "Track", "components": [{"type": "EnviormentTexture",
    "fields": {"dress": [{"matNum": [{"matNumber": 0, "chnagedMat": "@4"}]}]}}]}}})";

// Puts names[i] in place of the marker "@i", for example "sand" for "@0". Each marker occurs once,
// and replace() throws if a name has no marker, so a sixth name needs an "@5" in the text. Fewer
// names would leave markers behind as material names.
std::string fixture(const std::vector<std::string>& names) {
    std::string text = kFixture;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string mark = "@" + std::to_string(i);
        text.replace(text.find(mark), mark.size(), names[i]);
    }
    return text;
}

TEST_F(SceneMaterialsTest, ATypoInAnyMaterialFieldIsCaught) {
    // The same text with five names the library has must give no message, so the messages in the
    // second half come from the names alone.
    auto good = platform::SceneFile::parse(
        "Good.json", fixture({"sand", "car_color_1", "car_base", "glass", "snowroad"}));
    EXPECT_TRUE(missingIn(good, "Good.json", lib).empty());

    // Each name is wrong in a different way: swapped letters, another spelling, a lost underscore,
    // a capital, an added underscore. "Glass" shows that the lookup minds upper and lower case.
    auto bad = platform::SceneFile::parse(
        "Bad.json", fixture({"snad", "car_colour_1", "carbase", "Glass", "snow_road"}));
    // Messages come in scene order, roots first and templates last, so Track closes the list. The
    // correct "car_color_0" beside two of the typos adds no message.
    EXPECT_EQ(
        missingIn(bad, "Bad.json", lib),
        (std::vector<std::string>{
            "Bad.json: Body: MeshRenderer: snad", "Bad.json: Car: TextureImplete: car_colour_1",
            "Bad.json: Car: TextureImplete: carbase", "Bad.json: Trim: changeTexture: Glass",
            "Bad.json: Track: EnviormentTexture: snow_road"}));
}

}  // namespace
}  // namespace menustest
