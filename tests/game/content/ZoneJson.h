/*
 * Helpers that walk a zone's JSON in place. The pointers and references they return lead into the
 * caller's document, which must outlive them unchanged; a child name or component type that is not
 * found gives null.
 */
#pragma once

// Reading generated level zones: children by name, component fields, and the ground's height
// on the terrain collider's triangles.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Schema.h"

namespace zonejson {

using platform::Json;

// A missing key reads as one shared empty list, so callers can loop without asking first.
inline const Json& listOf(const Json& o, const char* key) {
    static const Json none = Json::array();
    auto it = o.find(key);
    return it == o.end() ? none : *it;
}

inline const Json* child(const Json& o, const std::string& name) {
    for (const Json& c : listOf(o, "children"))
        if (c["name"] == name) return &c;
    return nullptr;
}

inline const Json* componentOf(const Json& o, const std::string& type) {
    for (const Json& c : listOf(o, "components"))
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

inline glm::vec3 vec(const Json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

inline void collect(const Json& o, std::vector<const Json*>& out) {
    out.push_back(&o);
    for (const Json& c : listOf(o, "children")) collect(c, out);
}

// The ground's height under a point, on the collider's triangles.
inline float groundAt(const Json& terrain, float x, float z) {
    const Json& f = *componentOf(terrain, "HeightfieldCollider");
    const glm::vec3 o = vec(terrain["position"]);
    const int cols = f["columns"], rows = f["rows"];
    const float sp = f["spacing"];
    const Json& h = f["heights"];
    const float u = (x - o.x) / sp, v = (z - o.z) / sp;
    // Held to cols - 2 so the cell has a neighbour at c + 1; a point off the grid continues the
    // border cell's plane.
    const int c = std::clamp(static_cast<int>(std::floor(u)), 0, cols - 2);
    const int r = std::clamp(static_cast<int>(std::floor(v)), 0, rows - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    auto at = [&](int dc, int dr) {
        return h[static_cast<size_t>((r + dr) * cols + c + dc)].get<float>();
    };
    // The cell is split from corner (1, 0) to (0, 1). With heights 1, 3, 2, 6 at (0, 0), (1, 0),
    // (0, 1), (1, 1), the point (0.75, 0.75) is on the far side: 6 + 0.25 * (2 - 6) + 0.25 * (3 -
    // 6) = 4.25.
    if (fu + fv <= 1) return at(0, 0) + fu * (at(1, 0) - at(0, 0)) + fv * (at(0, 1) - at(0, 0));
    return at(1, 1) + (1 - fu) * (at(0, 1) - at(1, 1)) + (1 - fv) * (at(1, 0) - at(1, 1));
}

}  // namespace zonejson
