/*
 * Gives interface motions a shared choice of element, duration and closing sound.
 */
#include "UiMotion.h"

#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"

namespace game::uimotion {

platform::SceneObject& elementOf(platform::Component& owner,
                                 platform::Ref<platform::SceneObject>& objectToAnimate) {
    if (!objectToAnimate) objectToAnimate = &owner.object();
    return *objectToAnimate;
}

float motionSeconds(float seconds) {
    return state::isSet(state::kReduceMotion) ? 0.0f : seconds;
}

void playOnComplete(const platform::tween::TweenHandle& tween, platform::Component& owner,
                    const platform::AssetName& clip) {
    // The sound setting is checked here, when the tween is set up; switching it off later doesn't
    // silence this clip.
    if (clip.empty() || state::read(state::kSoundOn) != "1") return;
    // The clip is captured by copy because the caller's reference may be gone when the tween ends.
    tween.setOnComplete(platform::guarded(&owner, [clip](platform::Component& c) {
        if (auto* source = c.object().getComponent<platform::audio::AudioSource>())
            source->playOneShot(clip, 1.0f);
    }));
}

}  // namespace game::uimotion
