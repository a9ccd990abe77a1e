#pragma once

#include "platform/runtime/Color.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

// What the interface's fly-in and scale-in share.
namespace game::uimotion {

// The element a motion component animates: its objectToAnimate, filled in with the component's
// own object the first time it is empty.
platform::SceneObject& elementOf(platform::Component& owner,
                                 platform::Ref<platform::SceneObject>& objectToAnimate);

// The seconds a motion takes, or 0 while the player has asked for reduced motion: the element
// then lands where it rests as it is shown (delays are motion too, so they go with it).
float motionSeconds(float seconds);

// Once the tween ends, plays the clip once through the owner's audio source, but only while the
// player's sound is on ("SoundOn" is "1") and a clip is set.
void playOnComplete(const platform::tween::TweenHandle& tween, platform::Component& owner,
                    const platform::AssetName& clip);

}  // namespace game::uimotion
