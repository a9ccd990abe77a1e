#pragma once

namespace platform::render {

// Makes the renderer and the camera nameable in scene files, under their class names.
void registerRenderComponents();

}  // namespace platform::render
