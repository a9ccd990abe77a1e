#pragma once

#include <filesystem>
#include <string>

namespace rendertest {

// Compares a screenshot with tests/platform/render/golden/<name>.png: each channel may differ
// by `tolerance`, and at most `maxBadFraction` of the pixels may differ by more. With
// DUNECREST_UPDATE_GOLDEN=1 in the environment the screenshot becomes the golden image instead.
// Returns "" when it matches, else why not (the screenshot is kept for a look).
std::string compareWithGolden(const std::filesystem::path& screenshot, const std::string& name,
                              int tolerance = 6, double maxBadFraction = 0.002);

}  // namespace rendertest
