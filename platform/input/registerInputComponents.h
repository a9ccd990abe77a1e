#pragma once

namespace platform::input {

// Adds the input components to the component registry.
void registerInputComponents();

}  // namespace platform::input
