/*
 * Composes scene documents from nested JSON, loads them through the runtime's scenes and gives
 * tests references to the live objects. Component builders go into node(), nodes go into canvas(),
 * and the finished array goes to UiTest::load, which must run before at(), get() or log is used.
 * Bindings address objects by "#id", so a widget's calls reach the log object that load() appends,
 * where a test reads them back.
 */
#pragma once

// Small builders for UI fixture scenes written as JSON, and a component that records the calls
// widgets make through their bindings.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSettings.h"
#include "platform/ui/registerUiComponents.h"

namespace uitest {

using platform::Json;

// Each operation writes to its own field, so order is kept within one kind of call but not between
// kinds.
class CallLog : public platform::Component {
public:
    std::vector<std::string> notes;
    // A running sum: two calls with 2 leave 4.
    int total = 0;
    std::vector<bool> flags;
    std::vector<float> levels;

    void note(std::string s) { notes.push_back(std::move(s)); }
    void add(int n) { total += n; }
    void setFlag(bool b) { flags.push_back(b); }
    void setLevel(float v) { levels.push_back(v); }

    static void describe(platform::Schema<CallLog>& s) {
        // Bindings use these strings after "CallLog.", so renaming one breaks the scenes that name
        // it.
        s.op("Note", &CallLog::note)
            .op("Add", &CallLog::add)
            .op("SetFlag", &CallLog::setFlag)
            .op("SetLevel", &CallLog::setLevel);
    }
};

inline Json vec(glm::vec2 v) {
    return Json::array({v.x, v.y});
}

// A RectTransform anchored at the parent's centre unless anchors are given.
inline Json rect(glm::vec2 pos, glm::vec2 size, glm::vec2 aMin = glm::vec2(0.5f),
                 glm::vec2 aMax = glm::vec2(0.5f)) {
    return {{"type", "RectTransform"},
            {"fields",
             {{"anchoredPosition", vec(pos)},
              {"sizeDelta", vec(size)},
              {"anchorMin", vec(aMin)},
              {"anchorMax", vec(aMax)}}}};
}
inline Json stretch() {
    // Anchors on opposite corners with no size delta make the rectangle fill its parent.
    return rect({0, 0}, {0, 0}, {0, 0}, {1, 1});
}
inline Json image(Json fields = Json::object()) {
    return {{"type", "Image"}, {"fields", fields}};
}
inline Json note(const std::string& text) {
    return {{"target", "#log"}, {"call", "CallLog.Note"}, {"arg", text}};
}
inline Json button(Json fields) {
    return {{"type", "Button"}, {"fields", fields}};
}
inline Json noteButton(const std::string& text) {
    return button({{"onClick", Json::array({note(text)})}});
}
inline Json node(const std::string& name, Json components, Json children = Json::array()) {
    // Carries no id; a caller sets node["id"] where a "#id" reference has to find the object.
    return {{"name", name}, {"components", components}, {"children", children}};
}
inline Json canvas(const std::string& name, int sortOrder, Json children) {
    return node(name, Json::array({{{"type", "Canvas"}, {"fields", {{"sortOrder", sortOrder}}}}}),
                children);
}
inline Json logObject() {
    // The id serves the "#log" bindings, the name serves the lookup in load().
    return {{"id", "log"}, {"name", "Log"}, {"components", Json::array({{{"type", "CallLog"}}})}};
}

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // Scenes name components by type string, so the types are registered before a load.
        platform::ui::registerUiComponents();
        platform::ComponentRegistry::instance().add<CallLog>("CallLog");
        // The screen size is static and outlives a test, hence the reset here and again in the
        // destructor.
        platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    }
    ~UiTest() override {
        platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    }

    // Loads the objects as the active scene, with the call log beside them.
    void load(Json objects) {
        objects.push_back(logObject());
        Json doc{{"name", "UiTest"}, {"objects", objects}};
        rt.scenes().addSceneText("UiTest", doc.dump());
        // A failed ASSERT returns from load() only; the calling test goes on.
        ASSERT_TRUE(rt.scenes().loadNow("UiTest"));
        log = rt.find("Log")->getComponent<CallLog>();
    }
    platform::SceneObject& at(std::string_view path) {
        platform::SceneObject* o = rt.find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    template <class T>
    T& get(std::string_view path) {
        T* c = at(path).getComponent<T>();
        if (!c) ADD_FAILURE() << path << " lacks the component";
        return *c;
    }

    platform::Runtime rt;
    platform::input::ScriptedInput scripted;
    platform::input::Input input{rt, scripted};  // before the event system, which reads it
    platform::ui::EventSystem events{rt};
    // Set by load() and null before it; the component belongs to the loaded scene.
    CallLog* log = nullptr;
};

}  // namespace uitest
