#pragma once

#include <string>

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// The name of an asset under data/ (a sprite, a clip, a font): kept apart from plain strings so
// that scene files can be checked for names that would escape the data folder.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetName&) const = default;
};

}  // namespace platform
