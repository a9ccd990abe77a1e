#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace app {

// A line of text near the bottom of the screen for a few seconds, above every scene and ad;
// clicks pass through it, so the game goes on under it. Its text is "NAME/Panel/Text".
class NoticeLine {
public:
    static constexpr double kSeconds = 5.0;

    // Where the line sits and how large it is: `fromEdge` canvas units from the bottom edge (or
    // the top, with `top`), so two notices do not cover each other.
    struct Place {
        float fromEdge = 0;
        bool top = false;
        glm::vec2 size{640, 64};
        int fontSize = 28;
    };
    NoticeLine(platform::Runtime& runtime, std::string name, float bottom)
        : NoticeLine(runtime, std::move(name), Place{bottom}) {}
    NoticeLine(platform::Runtime& runtime, std::string name, Place place);
    ~NoticeLine();
    NoticeLine(const NoticeLine&) = delete;
    NoticeLine& operator=(const NoticeLine&) = delete;

    // Shows the text (or replaces the one shown) for `seconds` from now.
    void show(const std::string& text, double seconds = kSeconds);
    // Once a frame: takes the line away when its time is up.
    void update();

private:
    platform::Runtime& runtime_;
    std::string name_;
    Place place_;
    double hideAt_ = 0;  // unscaled time: a paused game or a full-screen ad does not hold it
    platform::Ref<platform::SceneObject> notice_;
};

}  // namespace app
