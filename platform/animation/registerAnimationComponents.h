#pragma once

namespace platform {

// Makes the animation components known to scene files, under their class names.
void registerAnimationComponents();

}  // namespace platform
