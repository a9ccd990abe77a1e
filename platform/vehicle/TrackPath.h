#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

// The centre line of a track: world positions from start to finish, a few metres apart. Places
// on it are named by arc length (metres from the first point) and lie on the chords between
// points.
class TrackPath : public platform::Component {
public:
    std::vector<glm::vec3> points;

    static void describe(Schema<TrackPath>& s);

    float length() const;
    // Arc length of the place on the path nearest to `position`. With a hint >= 0 only the
    // stretch within `window` metres of it is searched (a driver that knows where it was).
    float nearest(const glm::vec3& position, float hint = -1.0f, float window = 40.0f) const;
    // Clamped to the ends.
    glm::vec3 pointAt(float s) const;
    glm::vec3 directionAt(float s) const;  // unit, along the chord at s
    // Turn rate in the ground plane (radians per metre, positive towards +x when heading +z),
    // measured over `span` metres either side of s.
    float curvatureAt(float s, float span = 4.0f) const;
    // Bend of the height profile (1/m): positive over a crest, negative in a dip.
    float crestAt(float s, float span = 6.0f) const;

    // The arc lengths are cached and rebuilt when the count or the end points change; call this
    // after moving only inner points.
    void pointsChanged() const { arc_.clear(); }

private:
    void refresh() const;
    size_t segmentAt(float s) const;

    mutable std::vector<float> arc_;  // arc length at each point
    mutable glm::vec3 seenFirst_{0.0f};
    mutable glm::vec3 seenLast_{0.0f};
};

}  // namespace platform::vehicle
