#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "LevelDescription.h"

namespace game {

// A place on the centre line: the road surface there and the way it runs.
struct TrackSample {
    glm::vec3 position{0.0f};
    float heading = 0;  // radians about +y: 0 along +z, positive towards +x
    float s = 0;        // metres from the start of the track
};

// The centre line of a level's track, from the origin heading +z, sampled densely enough that
// the chords stay within a few centimetres of the curve; the road past the finish included.
class TrackLayout {
public:
    explicit TrackLayout(const LevelSpec& level);

    const std::vector<TrackSample>& samples() const { return samples_; }
    float finish() const { return finish_; }            // arc length of the finish line
    float length() const { return samples_.back().s; }  // with the run-out

    // On the chords between samples, clamped to the ends.
    TrackSample at(float s) const;
    // Unit vector across the road towards the "right" (+x at heading 0).
    static glm::vec3 side(float heading);
    static glm::vec3 forward(float heading);

private:
    std::vector<TrackSample> samples_;
    float finish_ = 0;
};

}  // namespace game
