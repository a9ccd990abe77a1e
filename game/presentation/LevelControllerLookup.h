#pragma once

namespace platform {
class Component;
}

namespace game {

// The running scene's level controller, or null: looked up by its registered name, as the
// presentation stands below the level and does not name its type.
platform::Component* findLevelController();

}  // namespace game
