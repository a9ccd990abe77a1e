#pragma once

#include <filesystem>
#include <string>

#include "platform/runtime/Schema.h"

namespace platform::render {

// The low-poly figure of a person on foot, as scene objects to put under the object that
// animates it: {"generate": "WalkingFigure", "skin": "figure_skin", "shirt": ...}. It stands on
// its parent's origin facing +z, 1.8 units tall. Clips turn its joints by these paths:
// "Hips" (the pelvis, 0.92 up), "Hips/Spine" (the waist) with "Hips/Spine/Head",
// "Hips/Spine/ArmL" and "Hips/Spine/ArmR" (shoulders), "Hips/LegL" and "Hips/LegR" (hip joints).
// The four materials are optional; unknown keys are errors.
Json generateWalkingFigure(const Json& request, const std::filesystem::path& dataRoot,
                           std::string& error);

}  // namespace platform::render
