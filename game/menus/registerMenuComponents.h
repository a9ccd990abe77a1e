#pragma once

namespace game {

// Makes the menu components nameable in scene files, under their class names.
void registerMenuComponents();

}  // namespace game
