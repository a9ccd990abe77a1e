#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/registerAnimationComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/registerUiComponents.h"

namespace animtest {

using platform::Json;

// Receives the calls animation events make.
class Cue : public platform::Component {
public:
    std::vector<std::string> heard;
    void Note(std::string s) { heard.push_back(std::move(s)); }
    void Ping() { heard.push_back("ping"); }
    void Vanish() { object().runtime()->destroy(object()); }
    static void describe(platform::Schema<Cue>& s) {
        s.op("Note", &Cue::Note).op("Ping", &Cue::Ping).op("Vanish", &Cue::Vanish);
    }
};

// A second receiver with an operation of the same name, for calls by bare name.
class Echo : public platform::Component {
public:
    int pings = 0;
    void Ping() { ++pings; }
    static void describe(platform::Schema<Echo>& s) { s.op("Ping", &Echo::Ping); }
};

// A runtime stepped by 1/16 s (exact in binary, so key times are hit exactly), with scenes built
// from JSON through the real loader.
class AnimationTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.0625f;

    AnimationTest() {
        platform::ui::registerUiComponents();
        platform::registerAnimationComponents();
        auto& r = platform::ComponentRegistry::instance();
        r.add<Cue>("Cue");
        r.add<Echo>("Echo");
    }

    // Loads a scene of the given root objects; fails the test if it does not load.
    void load(Json objects) {
        rt.scenes().addSceneText("Test", Json{{"objects", std::move(objects)}}.dump());
        ASSERT_TRUE(rt.scenes().loadNow("Test"));
    }
    void step(int frames = 1) { rt.runFrames(frames, kStep); }

    platform::SceneObject& find(const std::string& path) {
        platform::SceneObject* o = rt.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = find(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    platform::Runtime rt;
};

inline Json curve(const std::string& path, const std::string& property, Json keys) {
    return {{"path", path}, {"property", property}, {"keys", std::move(keys)}};
}

// An object with components and children, as a scene file writes it.
inline Json node(const std::string& name, Json components, Json children = Json::array()) {
    return {
        {"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

}  // namespace animtest
