#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "LevelDescription.h"
#include "TrackLayout.h"

namespace game {

// The ground around a level's track, as a grid of heights: rolling dunes and ridges away from
// the road, carved under it so the ground never pokes through, with the pits and drops of the
// level's crash zones.
class TrackTerrain {
public:
    static constexpr float kSpacing = 8;      // metres between samples
    static constexpr float kMargin = 32;      // ground beyond the track on every side
    static constexpr float kBank = 2.5f;      // the road's shoulders slope this far out...
    static constexpr float kBankDrop = 1.5f;  // ...and this far down
    static constexpr float kPitWidth = 26;    // how far out a crash zone reaches

    TrackTerrain(const LevelSpec& level, const TrackLayout& layout);

    glm::vec3 origin() const { return origin_; }  // where sample (0, 0) lies
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }

    // The ground's height at a point, on the same triangles the collider builds.
    float heightAt(float x, float z) const;
    // How far the sample nearest to (x, z) lies from the centre line, and whether a crash
    // zone shaped it.
    float roadDistanceAt(float x, float z) const;
    bool shapedByCrashAt(float x, float z) const;

private:
    struct Chord {  // one piece of the centre line in the ground plane
        glm::vec2 from{0.0f}, along{0.0f};
        float inverseLength2 = 0;
    };
    struct Nearest {
        float d2 = 1e30f;  // squared distance to the centre line, in the ground plane
        int segment = -1;  // between samples segment and segment + 1
        float t = 0;
    };
    void findNearest(const TrackLayout& layout, float reach, float carveEdge);
    Nearest measure(int segment, glm::vec2 p) const;
    int cellIndex(float x, float z) const;

    glm::vec3 origin_{0.0f};
    int columns_ = 0, rows_ = 0;
    std::vector<float> heights_;
    std::vector<Chord> chords_;
    std::vector<Nearest> nearest_;
    std::vector<float> carve_;    // the highest the ground may be at each sample
    std::vector<uint8_t> crash_;  // 1 where a crash zone shaped the ground
};

}  // namespace game
