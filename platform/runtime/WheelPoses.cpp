#include "WheelPoses.h"

#include <algorithm>

namespace platform {

glm::vec3 WheelPoses::connection(glm::vec3 chassis, int wheel) {
    const glm::vec3 half = chassis * 0.5f;
    // Inside the box by a margin on every side: a wheel ray starting outside would hit the
    // chassis.
    const float x = std::max(half.x - 0.1f, 0.0f);
    const float z = std::max(half.z - 0.6f, 0.0f);
    const float y = -std::max(half.y - 0.3f, 0.0f);
    const bool front = wheel < 2;
    const bool left = wheel % 2 == 0;
    return {left ? -x : x, y, front ? z : -z};
}

glm::vec3 WheelPoses::resting(glm::vec3 chassis, int wheel) {
    return connection(chassis, wheel) - glm::vec3(0, kRestLength, 0);
}

}  // namespace platform
