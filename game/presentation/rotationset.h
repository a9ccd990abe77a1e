#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Keeps an object hovering over the ground upright on the slope beneath it, turning a little
// each frame, and draws it sideways towards the middle of what it floats over when that is
// near but not right below.
class rotationset : public platform::Component {
public:
    glm::vec3 rot{0.0f};
    bool now = true;

    static void describe(platform::Schema<rotationset>& s);

    void onUpdate() override;
};

// The way between two positions seen from the world origin: the direction turned along the
// great circle, the length taken linearly.
glm::vec3 slerpPositions(glm::vec3 from, glm::vec3 to, float t);

}  // namespace game
