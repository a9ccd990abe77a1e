#pragma once

#include <string>

#include <gtest/gtest.h>

#include "game/registry.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace presentationtest {

using platform::Json;

// A character standing on open ground with its orbit camera, fed by scripted input. The
// character's origin is at its feet; frames step by 1/60 s, one physics step each.
class OnFootTest : public ::testing::Test {
protected:
    OnFootTest() {
        game::registerComponents();
        rt.addSystem(world);
    }

    // `extra` objects join the scene; the character gets more components and children.
    void load(Json extra = Json::array(), Json playerComponents = Json::array(),
              Json playerChildren = Json::array()) {
        // The input outlives the scene: each case starts from rest.
        for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) input.setAxis(a, 0);
        for (const char* b : {"Jump", "Sprint", "Fire1"}) input.setButton(b, false);
        Json components =
            Json::array({{{"type", "CharacterController"},
                          {"fields", {{"radius", 0.35}, {"height", 1.8}, {"center", {0, 0.9, 0}}}}},
                         {{"type", "PlayerMove"}},
                         {{"type", "PlayerInputControllerC"}}});
        for (auto& c : playerComponents) components.push_back(c);
        Json objects = Json::array(
            {{{"name", "Ground"},
              {"position", {0, -0.5, 0}},
              {"components",
               Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {80, 1, 80}}}}}})}},
             {{"id", "player"},
              {"name", "Player"},
              {"components", components},
              {"children", playerChildren}},
             {{"name", "Camera"},
              {"components",
               Json::array({{{"type", "RPGCamera"}, {"fields", {{"target", "#player"}}}}})}}});
        for (auto& o : extra) objects.push_back(o);
        rt.scenes().addSceneText("OnFoot", Json{{"objects", objects}}.dump());
        ASSERT_TRUE(rt.scenes().loadNow("OnFoot"));
        player = rt.find("Player");
        camera = rt.find("Camera");
        settle();
    }
    // Lets the character come to rest on the ground.
    void settle() { rt.runFrames(10); }
    void frames(int n) { rt.runFrames(n); }

    glm::vec3 feet() const { return player->transform().position(); }

    platform::Runtime rt;
    platform::input::ScriptedInput script;
    platform::input::Input input{rt, script};
    platform::physics::PhysicsWorld world{rt};
    platform::SceneObject* player = nullptr;
    platform::SceneObject* camera = nullptr;
};

}  // namespace presentationtest
