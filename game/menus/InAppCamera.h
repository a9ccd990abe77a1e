#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The garage camera: glides to the shown vehicle's camera point (`Target`) and looks at its
// look-at point (`Player`) every frame. It comes to rest exactly on the point, so a garage left
// alone draws no new frames.
class InAppCamera : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Target;
    platform::Ref<platform::SceneObject> Player;
    glm::vec3 position{0.0f};  // where it is headed
    float glide = 4.0f;        // share of the remaining way per second (times the frame step)

    static void describe(platform::Schema<InAppCamera>& s);

    // The share `f` of the way from `now` to `to`; the last millimetre is taken at once, since a
    // camera that never quite arrives would make every frame differ from the one before.
    static glm::vec3 approach(glm::vec3 now, glm::vec3 to, float f);
    void onLateUpdate() override;
};

}  // namespace game
