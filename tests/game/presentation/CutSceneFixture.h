/*
 * Test support that registers the component types by name, builds scenes from JSON and steps them
 * by hand. A test describes its objects, passes them to load or loadAs, fetches components by
 * object path with get, and moves time on with seconds. Types have to be registered before a scene
 * naming them is loaded, so the constructor does that first. Each test gets its own runtime and
 * its own store, while the registry and the current-store pointer are shared by the whole process.
 */
#pragma once

// A runtime with physics, a store of its own and the cut scenes' and intro's components, stepped
// by 1/16 s (exact in binary, so the movers' half seconds end on a frame). "MainMenu" is there to
// be left for.

#include <string>

#include <gtest/gtest.h>

#include "game/presentation/CameraMoveLeft.h"
#include "game/presentation/CameraMoveRight.h"
#include "game/presentation/EyeCutScene.h"
#include "game/presentation/IntroDirector.h"
#include "game/presentation/IntroGate.h"
#include "game/presentation/LoadingScript.h"
#include "game/presentation/MoveMouse.h"
#include "game/presentation/RPGCamera.h"
#include "game/presentation/TargetMove.h"
#include "platform/audio/AudioComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/registerUiComponents.h"

namespace presentationtest {

using platform::Json;

class CutSceneFixture : public ::testing::Test {
protected:
    CutSceneFixture() {
        platform::ui::registerUiComponents();
        platform::audio::registerAudioComponents();
        platform::physics::registerPhysicsComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<game::EyeCutScene>("EyeCutScene");
        r.add<game::CameraMoveLeft>("CameraMoveLeft");
        r.add<game::CameraMoveRight>("CameraMoveRight");
        r.add<game::MoveMouse>("MoveMouse");
        r.add<game::TargetMove>("TargetMove");
        r.add<game::RPGCamera>("RPGCamera");
        r.add<game::LoadingScript>("LoadingScript");
        r.add<game::IntroGate>("IntroGate");
        r.add<game::IntroDirector>("IntroDirector");
        rt.addSystem(physics);
        platform::store::PersistentStore::setCurrent(&store);
        rt.scenes().addSceneText("MainMenu", R"({"objects": [{"name": "Menu"}]})");
    }
    // The store member dies after this body has run, so the shared pointer is reset here and is
    // not left aiming at a destroyed store.
    ~CutSceneFixture() override { platform::store::PersistentStore::setCurrent(nullptr); }

    static constexpr float kStep = 0.0625f;
    // Turns seconds into whole frames, rounding to the nearest: 0.4375 gives 7 frames, 1.625 gives
    // 26. A time that is no multiple of 1/16 s is rounded, so tests use multiples where the exact
    // frame matters.
    void seconds(float s) { rt.runFrames(static_cast<int>(s / kStep + 0.5f), kStep); }

    // Registers the objects as scene text and loads them at once, without running a frame. A
    // failed ASSERT_TRUE only leaves this helper, so the calling test still goes on.
    void loadAs(const std::string& name, Json objects) {
        rt.scenes().addSceneText(name, Json{{"objects", std::move(objects)}}.dump());
        ASSERT_TRUE(rt.scenes().loadNow(name));
    }
    void load(Json objects) { loadAs("S", std::move(objects)); }
    template <class T>
    T& get(const std::string& path) {
        // Both steps are dereferenced unchecked: the path has to exist and the object has to carry
        // a T.
        return *rt.find(path)->getComponent<T>();
    }
    std::string scene() { return rt.scenes().activeSceneName(); }

    // Declared first, so it exists before the runtime is built and outlives it.
    platform::LogCapture log;
    platform::store::MemoryStore store;
    platform::Runtime rt;
    // Takes the runtime by reference, so it has to stay declared after rt.
    platform::physics::PhysicsWorld physics{rt};
};

}  // namespace presentationtest
