#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "LevelDescription.h"
#include "TrackLayout.h"

namespace game {

// The ground around a level's track, as a grid of heights: rolling dunes and ridges away from
// the road, carved under it so the ground never pokes through, with the pits and drops of the
// level's crash zones. The open ground beside the road is bumpy but drivable; ridges too steep
// to climb stand wherever leaving the road would cut out a stretch of it (between stretches
// that pass close, inside tight bends, across the way at each barrier and round the edge of
// the grid), and boulders where two stretches pass too close for a ridge. Beyond the grid a
// coarse ring of ground runs on to the horizon.
class TrackTerrain {
public:
    static constexpr float kSpacing = 8;      // metres between samples
    static constexpr float kMargin = 64;      // ground beyond the track on every side
    static constexpr float kBank = 5;         // the road's shoulders slope this far out...
    static constexpr float kBankDrop = 0.9f;  // ...and this far down
    static constexpr float kPitWidth = 26;    // how far out a crash zone reaches
    // Water beside the road starts this far past the shoulder; its bed lies this much deeper
    // than the zone's depth (the surface), and deeper still under a bridge.
    static constexpr float kWaterEdge = 0.5f;
    static constexpr float kWaterBed = 1.5f;
    static constexpr float kWaterBedUnder = 2;
    static constexpr float kRidgeRise = 24;   // a ridge stands at least this high over its foot
    static constexpr float kGrade = 1.4f;     // off the road, metres of track gained per metre
    static constexpr float kBoulderSize = 9;  // footprint of a boulder, across and along
    static constexpr float kBoulderHeight = 6;
    static constexpr float kHorizon = 640;  // how far the far ground reaches beyond the grid

    // A block of rock standing on the ground: the centre of its base, and its extent.
    struct Boulder {
        glm::vec3 base{0.0f};
        glm::vec3 size{0.0f};
    };
    // A triangle mesh in the grid's frame (positions relative to origin()).
    struct Mesh {
        std::vector<glm::vec3> vertices;
        std::vector<int> indices;
    };

    TrackTerrain(const LevelSpec& level, const TrackLayout& layout);

    glm::vec3 origin() const { return origin_; }  // where sample (0, 0) lies
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }
    // The far ground: a ring round the grid that meets its edge exactly.
    const Mesh& horizon() const { return horizon_; }
    // Where boulders stand in for ridges, in rows along x: one block for each run of them.
    const std::vector<Boulder>& boulders() const { return boulders_; }

    // The ground's height at a point, on the same triangles the collider builds.
    float heightAt(float x, float z) const;
    // How far the sample nearest to (x, z) lies from the centre line, and whether a crash
    // zone shaped it or a ridge stands there.
    float roadDistanceAt(float x, float z) const;
    bool shapedByCrashAt(float x, float z) const;
    bool ridgeAt(float x, float z) const;
    // How far from `from` the open ground reaches along `direction` (in the ground plane)
    // before a ridge, a boulder or a crash zone, looking at most `reach` metres.
    float openReach(glm::vec3 from, glm::vec3 direction, float reach) const;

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
    void findNearest(const TrackLayout& layout, float reach);
    void carveUnderRoads(const TrackLayout& layout, float carveEdge);
    Nearest measure(int segment, glm::vec2 p) const;
    int cellIndex(float x, float z) const;
    glm::vec2 samplePosition(int c, int r) const;
    void markRidges(const LevelSpec& level, float carveEdge);
    void raiseRidges(uint32_t seed);
    void buildHorizon(const LevelSpec& level, float baseHeight);

    glm::vec3 origin_{0.0f};
    int columns_ = 0, rows_ = 0;
    std::vector<float> heights_;
    std::vector<Chord> chords_;
    std::vector<Nearest> nearest_;
    std::vector<float> along_;      // arc length of the nearest place on the centre line
    std::vector<float> carve_;      // the highest the ground may be at each sample
    std::vector<uint8_t> crash_;    // 1 where a crash zone shaped the ground
    std::vector<uint8_t> ridge_;    // 1 where a ridge stands
    std::vector<uint8_t> boulder_;  // 1 where a boulder stands
    std::vector<Boulder> boulders_;
    Mesh horizon_;
};

}  // namespace game
