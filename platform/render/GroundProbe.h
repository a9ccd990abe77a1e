#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace platform::render {

// The ground found straight below a point.
struct GroundHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0, 1, 0};
    float distance = 0;  // from the point asked about down to `point`
};

// Where the ground lies straight below `from`, at most `reach` down; none over a drop. The app
// answers it from its physics world; a renderer without one lays shadows at the casters' feet.
using GroundProbe = std::function<std::optional<GroundHit>(glm::vec3 from, float reach)>;

}  // namespace platform::render
