#pragma once

namespace platform::physics {

// Makes every physics component nameable in scene files, under its class name.
void registerPhysicsComponents();

}  // namespace platform::physics
