#pragma once

#include <string>

#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace app {

// A line of text near the bottom of the screen for a few seconds, above every scene and ad;
// clicks pass through it, so the game goes on under it. Its text is "NAME/Panel/Text".
class NoticeLine {
public:
    static constexpr double kSeconds = 5.0;

    // `bottom`: canvas units from the bottom edge, so two notices do not cover each other.
    NoticeLine(platform::Runtime& runtime, std::string name, float bottom);
    ~NoticeLine();
    NoticeLine(const NoticeLine&) = delete;
    NoticeLine& operator=(const NoticeLine&) = delete;

    // Shows the text (or replaces the one shown) for kSeconds from now.
    void show(const std::string& text);
    // Once a frame: takes the line away when its time is up.
    void update();

private:
    platform::Runtime& runtime_;
    std::string name_;
    float bottom_;
    double hideAt_ = 0;  // unscaled time: a paused game or a full-screen ad does not hold it
    platform::Ref<platform::SceneObject> notice_;
};

}  // namespace app
