#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "AnimationClip.h"
#include "platform/runtime/Ref.h"

namespace platform {

class SceneObject;

// A clip running on an object: where it is in time, the objects its curves reach, and what it
// blends away from during a cross-fade.
class ClipPlayback {
public:
    // From the clip's start. A fade blends over that many seconds from the clip that was playing,
    // which plays on meanwhile at its pace, for the values both animate, and from the pose the
    // objects hold now for the rest (for all of them when a fade starts during another);
    // sprites and active flags switch at once.
    void start(SceneObject& root, std::shared_ptr<const AnimationClip> clip, float fadeSeconds);
    void clear();

    const AnimationClip* clip() const { return clip_.get(); }
    // Moves the clip on by `clipStep` seconds and the fade by `fadeStep`, and adds the events
    // passed on the way (an event at 0 is passed by the first step, even one of 0 seconds).
    void advance(float clipStep, float fadeStep, std::vector<AnimationEvent>& passed);
    // Writes the pose at the current time onto the objects.
    void apply();

    float time() const { return time_; }
    // Seconds played over the clip's length, counting loops; a clip without length reads 1 once
    // it has been stepped.
    float normalizedTime() const;
    bool finished() const { return finished_; }
    bool fading() const { return fadeSeconds_ > 0 && fadeElapsed_ < fadeSeconds_; }

private:
    struct Target {
        Ref<SceneObject> object;
        glm::vec3 fromVector{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fromNumber = 0;
        int sourceCurve = -1;  // the curve of the clip faded from that animates the same value
    };

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_;  // one per curve
    float time_ = 0;
    float elapsed_ = 0;
    float fadeSeconds_ = 0;
    float fadeElapsed_ = 0;
    float pace_ = 1;                               // clip seconds per fade second at the last step
    std::shared_ptr<const AnimationClip> source_;  // the clip faded from, while the fade lasts
    float sourceTime_ = 0;
    float sourcePace_ = 1;
    bool begun_ = false;
    bool finished_ = false;
    std::set<std::string, std::less<>> missing_;  // paths already reported, so a loop says it once
};

// Calls an event's operation on the object's components: false when none of them has it.
bool fireAnimationEvent(SceneObject& object, const AnimationEvent& event);
// Fires the events a step passed, in order, until one of them destroys the object; an event
// nothing receives is reported once per name in `warned`.
void fireAnimationEvents(SceneObject& object, const std::vector<AnimationEvent>& events,
                         std::string_view clipName, std::set<std::string, std::less<>>& warned);

// The data folder of the object's runtime (the one holding scenes/ and animations/).
std::filesystem::path animationDataRoot(const SceneObject& object);
// This frame's step for an animation on the object: scaled, or unscaled when asked.
float animationStep(const SceneObject& object, bool unscaled);

}  // namespace platform
