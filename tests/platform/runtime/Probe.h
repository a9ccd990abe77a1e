/*
 * Supplies the components the runtime tests put on objects. One kind writes each hook it receives
 * to a journal common to all its instances, so a test can check order across objects. The other
 * exposes fields and operations by name through its schema, so scene text can fill it and bind
 * calls to it, and it remembers the last argument of each kind for the test to read back. Both
 * must be registered before scene text can name them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Runtime.h"

namespace testing_runtime {

// Records every hook it receives into a shared journal, as "name:hook".
class Probe : public platform::Component {
public:
    // The list lives as long as the process and nothing here empties it, so entries from an
    // earlier test remain until a test clears it through the returned reference.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label() const { return object().name(); }
    void onCreate() override { journal().push_back(label() + ":create"); }
    void onEnable() override { journal().push_back(label() + ":enable"); }
    void onStart() override { journal().push_back(label() + ":start"); }
    void onUpdate() override { journal().push_back(label() + ":update"); }
    void onLateUpdate() override { journal().push_back(label() + ":late"); }
    void onTriggerEnter(platform::Collider&) override { journal().push_back(label() + ":trigger"); }
    void onDisable() override { journal().push_back(label() + ":disable"); }
    void onDestroy() override { journal().push_back(label() + ":destroy"); }
};

// A component with one field of every kind and a few operations, for scene-file tests.
// A plain struct inside a field, as a list of zones per mode is.
struct Shelf {
    std::vector<platform::Ref<platform::SceneObject>> jars;
    int size = 0;
    static void describe(platform::StructSchema<Shelf>& s) {
        s.field("jars", &Shelf::jars).field("size", &Shelf::size);
    }
};

class Kitchen : public platform::Component {
public:
    enum class Mode { Desert, Snow };
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Mode mode = Mode::Desert;
    glm::vec3 offset{0.0f};
    platform::Color tint;
    platform::AssetName sprite;
    std::vector<int> levels;
    std::vector<std::string> words;
    platform::Ref<platform::SceneObject> target;
    platform::Ref<Kitchen> other;
    std::vector<platform::Ref<platform::SceneObject>> items;
    std::vector<platform::Binding> onClick;
    std::vector<Shelf> shelves;

    // From here on the fields are left out of describe, so scene text cannot set them. The
    // operations write them, which lets a test see that a binding arrived and with what argument.
    int calls = 0;
    int lastInt = 0;
    float lastFloat = 0;
    std::string lastString;
    // A plain pointer, unlike the Ref fields above: it does not turn empty when the object is
    // destroyed.
    platform::SceneObject* lastObject = nullptr;

    void Ping() { ++calls; }
    void SetCount(int v) {
        lastInt = v;
        ++calls;
    }
    void SetSpeed(float v) {
        lastFloat = v;
        ++calls;
    }
    void SetLabel(const std::string& v) {
        lastString = v;
        ++calls;
    }
    void Take(platform::SceneObject* o) {
        lastObject = o;
        ++calls;
    }
    // Runs the bindings in onClick and leaves calls alone, unless a binding leads back to an
    // operation of this same component.
    void Click() { platform::invokeAll(onClick); }

    // The strings are the names scene files use, so changing one breaks the scene text that
    // mentions it. The names given for mode stand in the order of the enumerators, Desert then
    // Snow; keep both lists in step.
    static void describe(platform::Schema<Kitchen>& s) {
        s.field("count", &Kitchen::count)
            .field("speed", &Kitchen::speed)
            .field("flag", &Kitchen::flag)
            .field("label", &Kitchen::label)
            .field("mode", &Kitchen::mode, {"Desert", "Snow"})
            .field("offset", &Kitchen::offset)
            .field("tint", &Kitchen::tint)
            .field("sprite", &Kitchen::sprite)
            .field("levels", &Kitchen::levels)
            .field("words", &Kitchen::words)
            .field("target", &Kitchen::target)
            .field("other", &Kitchen::other)
            .field("items", &Kitchen::items)
            .field("onClick", &Kitchen::onClick)
            .field("shelves", &Kitchen::shelves)
            .op("Ping", &Kitchen::Ping)
            .op("SetCount", &Kitchen::SetCount)
            .op("SetSpeed", &Kitchen::SetSpeed)
            .op("SetLabel", &Kitchen::SetLabel)
            .op("Take", &Kitchen::Take)
            .op("Click", &Kitchen::Click);
    }
};

// Test fixtures call this before each test, so the same two names are added to the process-wide
// registry again and again.
inline void registerTestComponents() {
    auto& r = platform::ComponentRegistry::instance();
    r.add<Probe>("Probe");
    r.add<Kitchen>("Kitchen");
}

}  // namespace testing_runtime
