/*
 * Holds the garage scene as text and a test base class that loads it, reads it back and tears it
 * down. SetUp prepares the store, the component types and the scene texts, but the garage itself
 * is loaded only by openGarage, openGarageAsLeft or openColours. State that survives a reload
 * lives in two places: the store member, and statics such as InAppPurchase::ID and
 * ScoreManager::TotalCoins. A test therefore writes its balances and ownership first, opens a
 * screen next, and then checks it through shown, text and paint.
 */
#pragma once

// A small garage scene wired as the game's is: five vehicles with their camera points, the price
// label, lock, buy and select buttons, the two popups, the money and coin balances, and the
// colour screen with three colours (only colour 0 unlocked on a new store) and its popups.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ads/WatchVideo.h"
#include "game/balances/GetScore.h"
#include "game/balances/MoneyManagement.h"
#include "game/balances/ScoreManager.h"
#include "game/menus/InAppCamera.h"
#include "game/menus/InAppPurchase.h"
#include "game/menus/inappColorsSelection.h"
#include "game/registry.h"
#include "game/state/DeveloperSettings.h"
#include "game/state/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudio.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Text.h"

namespace game {

// References such as "#price" go by an object's id, while the tests find objects by their names,
// here Garage/Price. The lists vehicles, target, CamLookAt and Price run in parallel: vehicle 2 is
// V2, seen from P2 at x 20 towards L2, and costs 3000, so a new vehicle needs an entry in all
// four. The colour lists are parallel in the same way: colour 1 has price 500, key Paint1,
// material paint_1, button S1 and camera pose Pose1.
inline const char* kGarageScene = R"({"name": "InappPurchase", "objects": [
  {"id": "score", "name": "ScoreManager", "components": [
    {"type": "ScoreManager", "fields": {"Totalcoins": "#garageCoins", "Totalcoins_1": "#colourCoins"}}]},
  {"id": "money", "name": "Money", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "MoneyManagement", "fields": {"totalMoneyText": "#moneyText", "buyClip": "sounds/buy",
      "errorClip": "sounds/error"}}]},
  {"id": "v0", "name": "V0"}, {"id": "v1", "name": "V1"}, {"id": "v2", "name": "V2"},
  {"id": "v3", "name": "V3"}, {"id": "v4", "name": "V4"},
  {"id": "p0", "name": "P0", "position": [0, 2, 6]}, {"id": "p1", "name": "P1", "position": [10, 2, 6]},
  {"id": "p2", "name": "P2", "position": [20, 2, 6]}, {"id": "p3", "name": "P3", "position": [30, 2, 6]},
  {"id": "p4", "name": "P4", "position": [40, 2, 6]},
  {"id": "l0", "name": "L0"}, {"id": "l1", "name": "L1", "position": [10, 0, 0]},
  {"id": "l2", "name": "L2", "position": [20, 0, 0]}, {"id": "l3", "name": "L3", "position": [30, 0, 0]},
  {"id": "l4", "name": "L4", "position": [40, 0, 0]},
  {"id": "garage", "name": "Garage", "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "InAppPurchase", "fields": {
      "Camera": "#cam", "vehicles": ["#v0", "#v1", "#v2", "#v3", "#v4"], "nextButton": "#next",
      "BackButton": "#prev", "target": ["#p0", "#p1", "#p2", "#p3", "#p4"],
      "CamLookAt": ["#l0", "#l1", "#l2", "#l3", "#l4"], "Price": [0, 1500, 3000, 7000, 9000],
      "Lock": "#lock", "Buy": "#buy", "vehiclePriceText": "#price", "notEnoughCoinsPanel": "#notEnough",
      "NoVideo": "#noVideo", "levelName": "LevelSelector", "clickSound": "sounds/click",
      "selectButtons": "#select", "colourScreen": "#colourScreen", "garageScreen": "#garage"}}],
   "children": [
    {"id": "cam", "name": "Camera", "position": [0, 2, 6], "components": [{"type": "InAppCamera"}]},
    {"id": "moneyText", "name": "Money", "components": [{"type": "Text"}]},
    {"id": "garageCoins", "name": "Coins", "components": [{"type": "Text", "fields": {"text": "0"}}]},
    {"id": "next", "name": "Next"}, {"id": "prev", "name": "Prev"},
    {"id": "price", "name": "Price", "components": [{"type": "Text"}]},
    {"id": "lock", "name": "Lock"}, {"id": "buy", "name": "Buy"}, {"id": "select", "name": "Select"},
    {"id": "notEnough", "name": "NotEnough"}, {"id": "noVideo", "name": "NoVideo"}]},
  {"id": "colourScreen", "name": "ColourScreen", "active": false, "children": [
    {"id": "colourCar", "name": "Car", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "vehicle", "materials": ["car_base", "paint_0"]}},
      {"type": "TextureImplete", "fields": {"CarBody": "#colourCar", "CarMaterials_1": "car_base",
        "CarMaterials": ["paint_0", "paint_1", "paint_2"]}}]},
    {"id": "colours", "name": "Colours", "components": [
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "inappColorsSelection", "fields": {
        "jeapCustomization": {"colorsPrice": [0, 500, 800], "carKey": ["Paint0", "Paint1", "Paint2"],
          "CarMaterials": ["paint_0", "paint_1", "paint_2"], "MaterialApling_btn": ["#s0", "#s1", "#s2"]},
        "CarRenderer": "#colourCar", "CarMaterials": "car_base",
        "UnlockwithCoins_Button": "#unlockCoins", "UnlockwithVideo_Button": "#unlockVideo",
        "SelectJeap_Button": "#play", "NotEnoughtCoins": "#notEnoughCoins", "ColorPrice": "#colourPrice",
        "WatchVideoPopup": "#result", "WatchVideoLabel": "#resultPicture", "WatchVideoText": "#resultText",
        "UnlockVideo": "#unlockOffer", "Success": "ui/success_pop", "VideoNotAvaiable": "ui/video_available",
        "cameraTransform": "#colourCam", "ColorCameraPosition": ["#pose0", "#pose1", "#pose2"],
        "clicksound": "sounds/click", "unlockSound": "sounds/buy"}}]},
    {"id": "colourCam", "name": "Camera"},
    {"id": "pose0", "name": "Pose0", "position": [0, 2, 8]},
    {"id": "pose1", "name": "Pose1", "position": [4, 2, 7], "rotation": [10, -30, 0]},
    {"id": "pose2", "name": "Pose2", "position": [-4, 3, 7], "rotation": [15, 30, 0]},
    {"id": "colourCoins", "name": "Coins", "components": [{"type": "Text", "fields": {"text": "0"}}]},
    {"id": "s0", "name": "S0", "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Badge"}, {"name": "Selected", "active": false}]},
    {"id": "s1", "name": "S1", "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Badge"}, {"name": "Selected", "active": false}]},
    {"id": "s2", "name": "S2", "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Badge"}, {"name": "Selected", "active": false}]},
    {"id": "colourPrice", "name": "Price", "components": [{"type": "Text"}]},
    {"id": "unlockCoins", "name": "UnlockCoins", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"id": "unlockVideo", "name": "UnlockVideo", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"id": "play", "name": "Play", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"id": "notEnoughCoins", "name": "NotEnoughCoins", "active": false, "components": [{"type": "Image"}]},
    {"id": "unlockOffer", "name": "UnlockOffer", "active": false, "components": [{"type": "Image"}]},
    {"id": "result", "name": "Result", "active": false, "components": [{"type": "Image"}], "children": [
      {"id": "resultPicture", "name": "Picture", "components": [{"type": "Image"}]},
      {"id": "resultText", "name": "Text", "components": [{"type": "Text"}]}]}]}
]})";

// GoogleTest constructs a new fixture for each test, so the runtime, store and recorded sounds
// start empty, while static variables carry over from test to test and have to be reset by hand.
class GarageFixture : public ::testing::Test {
protected:
    // Everything here has to stand before a scene loads: the scene text names its components by
    // type, which needs them registered, and the starting values a test writes must land in this
    // fixture's store.
    void SetUp() override {
        platform::store::PersistentStore::setCurrent(&store);
        registerComponents();
        runtime.addSystem(tweens);
        runtime.scenes().setWaitForBackgroundLoads(true);  // a background load lands in its frame
        ScoreManager::TotalCoins = 0;                      // what a new process starts with
        InAppPurchase::ID = 0;                             // as the main menu leaves it
        // The callbacks are static and could still hold a request from an earlier test. With both
        // cleared, a callback found later was put there by the running test.
        WatchVideo::currentVideoWatchedCallback = nullptr;
        WatchVideo::currentVideoNotWatchedCallback = nullptr;
        state::DeveloperSettings::debugKeys = false;
        runtime.scenes().addSceneText("InappPurchase", kGarageScene);
        // The garage can leave for these two scenes. Each is nothing but a name, such as {"name":
        // "MainMenu"}, which is enough for scene() to show that the change took place.
        for (const char* other : {"MainMenu", "LevelSelector"})
            runtime.scenes().addSceneText(other, std::string(R"({"name": ")") + other + R"("})");
    }
    void TearDown() override {
        // The scene goes while the store is still current, so a component that touches stored
        // state during unloading finds one. The pointer is cleared afterwards because the store
        // ends with the fixture.
        runtime.unloadAll();
        state::DeveloperSettings::debugKeys = false;
        platform::store::PersistentStore::setCurrent(nullptr);
    }

    // Loads the garage as the main menu opens it, on vehicle 0, and runs its first frame (the
    // scene start).
    void openGarage() {
        // ID is static, so a second opening within one test would otherwise begin at the vehicle
        // last browsed to.
        InAppPurchase::ID = 0;
        openGarageAsLeft();
    }
    // The same with the shown vehicle as it was left.
    void openGarageAsLeft() {
        // An ASSERT leaves only the function it stands in. The calling test carries on after a
        // failed load, with the failure recorded.
        ASSERT_TRUE(runtime.scenes().loadNow("InappPurchase"));
        runtime.frame();
        ASSERT_NE(garagePtr(), nullptr);
    }
    // The garage, then the colour screen for the vehicle shown.
    void openColours() {
        // The colour screen is inactive in the scene text, so it is reached through the garage's
        // own handler, with one frame run before the check.
        openGarage();
        garage().OpenColours();
        runtime.frame();
        ASSERT_TRUE(shown("ColourScreen")) << "no loading panel here: the screen swaps at once";
    }

    // The pointer can be null when no garage is loaded, which openGarageAsLeft checks. The
    // reference helpers below assume a loaded scene and look their object up at every call, so a
    // reference must not be kept across unloadAll or a scene change.
    InAppPurchase* garagePtr() { return runtime.findObjectOfType<InAppPurchase>(); }
    InAppPurchase& garage() { return *garagePtr(); }
    MoneyManagement& money() { return *runtime.find("Money")->getComponent<MoneyManagement>(); }
    inappColorsSelection& colours() {
        return *runtime.find("ColourScreen/Colours")->getComponent<inappColorsSelection>();
    }
    // False for a path that does not exist as well as for an object that is inactive itself or
    // under an inactive parent. An EXPECT_FALSE on it therefore depends on the path being spelt as
    // in the scene text.
    bool shown(const std::string& path) {
        platform::SceneObject* o = runtime.find(path);
        return o && o->activeInHierarchy();
    }
    // The object must exist and carry a Text component. An inactive label can be read as well,
    // since only the component is asked.
    std::string text(const std::string& path) {
        return runtime.find(path)->getComponent<platform::ui::Text>()->text;
    }
    // Returns the colour car's materials in slot order, where the scene text starts with car_base
    // and then paint_0. The result is a copy, so a test can keep it and compare it with a later
    // state.
    std::vector<std::string> paint() {
        return runtime.find("ColourScreen/Car")
            ->getComponent<platform::render::MeshRenderer>()
            ->sharedMaterials();
    }
    std::string scene() { return runtime.scenes().activeSceneName(); }

    // The runtime is declared first because input, audio and tweens are constructed with a
    // reference to it. C++ destroys members in reverse order, so it also outlives them.
    platform::Runtime runtime;
    platform::store::MemoryStore store;
    // A test taps keys on scripted, and input passes them to the runtime, so a tap needs at least
    // one frame to take effect.
    platform::input::ScriptedInput scripted;
    platform::input::Input input{runtime, scripted};
    // Plays no sound but keeps a list of what was asked for, with clip name and volume, which the
    // sound test reads.
    platform::audio::NullAudio silence;
    platform::audio::Audio audio{runtime, silence};
    platform::tween::TweenEngine tweens{runtime};
};

}  // namespace game
