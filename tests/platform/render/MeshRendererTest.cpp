/*
 * Builds MeshRenderer components from small scene texts and checks their defaults, mesh names,
 * error reports, material list and version counter. A helper wraps the fields under test in a
 * scene with one object, "Body"; good scenes are loaded through the runtime, while bad ones go
 * straight to the scene parser so that its issues can be read. The render components are
 * registered before each test, since the scene text refers to them by type name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneFile.h"

namespace {

using platform::SceneFile;
using platform::render::MeshKind;
using platform::render::MeshRenderer;
using Names = std::vector<std::string>;

// `fields` is the text of a whole JSON object, "{}" for none, and is spliced in unescaped, so a
// test can pass wrong values as they stand.
std::string sceneWith(const std::string& fields) {
    return R"({"objects": [{"name": "Body", "components": [{"type": "MeshRenderer", "fields": )" +
           fields + "}]}]}";
}

class MeshRendererTest : public ::testing::Test {
protected:
    // Runs before each test, so registering again in the same process has to be harmless.
    void SetUp() override { platform::render::registerRenderComponents(); }

    // The renderer on "Body" of a scene that must load cleanly.
    MeshRenderer& load(const std::string& fields) {
        // The scene name is reused: a later call in the same test has to replace the text and
        // yield the new "Body". Don't use a renderer from an earlier call after that.
        rt.scenes().addSceneText("S", sceneWith(fields));
        EXPECT_TRUE(rt.scenes().loadNow("S"));
        return *rt.find("Body")->getComponent<MeshRenderer>();
    }

    // A new fixture is built for each test, so no scene carries over.
    platform::Runtime rt;
};

TEST_F(MeshRendererTest, SceneFieldsAndDefaults) {
    MeshRenderer& plain = load("{}");
    EXPECT_EQ(plain.mesh, MeshKind::Box);
    EXPECT_EQ(plain.size, glm::vec3(1.0f));
    EXPECT_TRUE(plain.castShadow);
    EXPECT_EQ(plain.model, 0);
    EXPECT_TRUE(plain.materials().empty());

    MeshRenderer& set = load(
        R"({"mesh": "cylinder", "size": [2, 0.5, 3], "materials": ["car_base", "car_color_0"],
            "castShadow": false, "model": 2})");
    EXPECT_EQ(set.mesh, MeshKind::Cylinder);
    EXPECT_EQ(set.size, glm::vec3(2, 0.5f, 3));
    EXPECT_FALSE(set.castShadow);
    EXPECT_EQ(set.model, 2);
    // Read through the other getter, which returns the list the "materials" field filled.
    EXPECT_EQ(set.sharedMaterials(), (Names{"car_base", "car_color_0"}));
}

TEST_F(MeshRendererTest, EveryMeshNameReadsAsItsKind) {
    const std::pair<const char*, MeshKind> cases[] = {
        {"box", MeshKind::Box},           {"cylinder", MeshKind::Cylinder},
        {"sphere", MeshKind::Sphere},     {"plane", MeshKind::Plane},
        {"collider", MeshKind::Collider}, {"vehicle", MeshKind::Vehicle}};
    // Each name is spliced into its own scene, for example {"mesh": "box"}.
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(load(std::string(R"({"mesh": ")") + name + "\"}").mesh, kind) << name;
}

TEST_F(MeshRendererTest, UnknownMeshOrBadMaterialListIsASceneError) {
    // The last two rows break the list in different ways: a string in place of an array, and an
    // array with a number in it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"mesh": "cube"})", "MeshRenderer.mesh"},
        {R"({"mesh": "Box"})", "MeshRenderer.mesh"},  // names are exact
        {R"({"materials": "sand"})", "MeshRenderer.materials"},
        {R"({"materials": ["sand", 3]})", "MeshRenderer.materials"},
    };
    for (const auto& [fields, place] : cases) {
        auto r = SceneFile::parse("bad.json", sceneWith(fields));
        EXPECT_FALSE(r.scene) << fields;
        // One mistake gives one issue. The check is fatal because the lines below index it.
        ASSERT_EQ(r.issues.size(), 1u) << r.report();
        EXPECT_NE(r.issues[0].text().find(place), std::string::npos) << r.issues[0].text();
        EXPECT_NE(r.issues[0].text().find("Body"), std::string::npos) << r.issues[0].text();
    }
}

TEST_F(MeshRendererTest, BothListsAreOneAndEveryAssignmentBumpsTheVersion) {
    MeshRenderer& r = load(R"({"materials": ["sand"]})");
    // Later versions are compared with this one, since loading may already have counted
    // assignments.
    const uint64_t v0 = r.version();
    r.setMaterials({"rock", "snow"});
    // Written through one name and read through the other, then the reverse, to show there is a
    // single list.
    EXPECT_EQ(r.sharedMaterials(), (Names{"rock", "snow"}));
    EXPECT_EQ(r.version(), v0 + 1);
    r.setSharedMaterials({"road"});
    EXPECT_EQ(r.materials(), Names{"road"});
    EXPECT_EQ(r.version(), v0 + 2);
    // Assigning the same list again still counts: the game re-assigns to refresh.
    r.setMaterials(r.materials());
    EXPECT_EQ(r.version(), v0 + 3);
}

TEST_F(MeshRendererTest, CopiesKeepTheirOwnList) {
    MeshRenderer& original = load(R"({"mesh": "sphere", "materials": ["coin"]})");
    platform::SceneObject* copy = rt.instantiate(original.object());
    ASSERT_NE(copy, nullptr);
    auto* r = copy->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, MeshKind::Sphere);
    r->setMaterials({"water"});
    // Had the copy shared its list, the original would now read "water".
    EXPECT_EQ(original.materials(), Names{"coin"});
}

}  // namespace
