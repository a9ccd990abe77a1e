/*
 * Base for tests that build a scene from a few JSON objects and then look at renderer materials
 * and logged warnings. renderer() and object() make the entries, load() turns them into scene "S"
 * and runs it, and rendererOn() and warnings() read the outcome. Components are created from their
 * type names, so SetUp() registers the types before a test can load anything.
 */
#pragma once

// A runtime with the render and menu components registered, a fresh store, and a small
// component that fires bindings the way a button does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/registerMenuComponents.h"
#include "game/state/Keys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/Binding.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"

namespace menustest {

using platform::Json;
using platform::render::MeshRenderer;
using Names = std::vector<std::string>;

// The bindings come from the scene's "onClick" field through describe(), so Click() runs the
// targets that the JSON names.
struct Clicker : platform::Component {
    std::vector<platform::Binding> onClick;
    void Click() { platform::invokeAll(onClick); }
    static void describe(platform::Schema<Clicker>& s) { s.field("onClick", &Clicker::onClick); }
};

class MenusFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::render::registerRenderComponents();
        game::registerMenuComponents();
        platform::ComponentRegistry::instance().add<Clicker>("Clicker");
        platform::store::PersistentStore::setCurrent(&store);
    }
    // The current store is a pointer to a member of this fixture, so it is cleared before the
    // member is destroyed.
    void TearDown() override { platform::store::PersistentStore::setCurrent(nullptr); }

    // Loads a scene of these objects; with `frames`, runs them (onStart comes in the first).
    void load(Json objects, int frames = 1) {
        rt.scenes().addSceneText("S", Json{{"objects", std::move(objects)}}.dump());
        // A failed ASSERT leaves load() but not the calling test, which runs on without the scene.
        ASSERT_TRUE(rt.scenes().loadNow("S"));
        rt.runFrames(frames);
    }
    static Json renderer(const std::string& name, Names materials) {
        return {
            {"name", name},
            {"components",
             Json::array({{{"type", "MeshRenderer"}, {"fields", {{"materials", materials}}}}})}};
    }
    static Json object(const std::string& name, const std::string& type, Json fields) {
        return {{"name", name},
                {"components", Json::array({{{"type", type}, {"fields", std::move(fields)}}})}};
    }
    MeshRenderer& rendererOn(const std::string& path) {
        // The path must name an object that has a MeshRenderer.
        return *rt.find(path)->getComponent<MeshRenderer>();
    }
    size_t warnings() const { return log.count(platform::LogLevel::Warning); }

    // Members are destroyed in reverse order: the runtime goes first, while the store and the log
    // capture still exist.
    platform::LogCapture log;
    platform::store::MemoryStore store;
    platform::Runtime rt;
};

}  // namespace menustest
