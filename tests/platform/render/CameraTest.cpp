/*
 * Checks that cameras loaded from scene text get their fields or defaults, and which one
 * Camera::main() picks. Each fixture test gets its own Runtime, loads a small JSON scene into it
 * and then looks cameras up by object path. The last test uses no fixture, so it asks for the main
 * camera with no Runtime of its own.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/Runtime.h"

namespace {

using platform::render::Camera;

class CameraTest : public ::testing::Test {
protected:
    // Registration has to come before load(), since the scene text names its components by type
    // string.
    void SetUp() override { platform::render::registerRenderComponents(); }
    void load(const char* json) {
        rt.scenes().addSceneText("S", json);
        ASSERT_TRUE(rt.scenes().loadNow("S"));
    }
    Camera* cameraOn(const char* path) { return rt.find(path)->getComponent<Camera>(); }

    platform::Runtime rt;
};

TEST_F(CameraTest, SceneFieldsAndDefaults) {
    load(R"({"objects": [
      {"name": "A", "components": [{"type": "Camera"}]},
      {"name": "B", "components": [{"type": "Camera", "fields": {
        "fieldOfView": 45, "nearClip": 0.1, "farClip": 300, "clearColor": [0, 0, 0, 1]}}]}]})");
    Camera* a = cameraOn("A");
    EXPECT_FLOAT_EQ(a->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(a->nearClip, 0.3f);
    EXPECT_FLOAT_EQ(a->farClip, 1000.0f);
    Camera* b = cameraOn("B");
    EXPECT_FLOAT_EQ(b->fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(b->nearClip, 0.1f);
    EXPECT_FLOAT_EQ(b->farClip, 300.0f);
    EXPECT_EQ(b->clearColor, (platform::Color{0, 0, 0, 1}));
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraInSceneOrder) {
    EXPECT_EQ(Camera::main(), nullptr);
    load(R"({"objects": [
      {"name": "Hidden", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Rig", "children": [
        {"name": "Off", "components": [{"type": "Camera"}]},
        {"name": "Drive", "components": [{"type": "Camera"}]}]},
      {"name": "Garage", "components": [{"type": "Camera"}]}]})");
    // Hidden is inactive and Off is now disabled, so Drive is next; as a child of Rig it comes
    // before Garage.
    cameraOn("Rig/Off")->setEnabled(false);
    EXPECT_EQ(Camera::main(), cameraOn("Rig/Drive"));

    cameraOn("Rig/Drive")->object().setActive(false);
    EXPECT_EQ(Camera::main(), cameraOn("Garage"));
    // Hidden was activated last but stands first in the scene, so order decides, not recency.
    rt.find("Hidden")->setActive(true);
    EXPECT_EQ(Camera::main(), cameraOn("Hidden"));

    // No frame runs between destroy() and the check, so main() must pass over the camera at once.
    rt.destroy(*cameraOn("Hidden"));
    EXPECT_EQ(Camera::main(), cameraOn("Garage")) << "a camera being destroyed is not main";
}

TEST(CameraWithoutRuntime, MainIsNull) {
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
