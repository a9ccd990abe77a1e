#pragma once

namespace platform::ui {

// Makes every UI component type known to scene files, under its class name.
void registerUiComponents();

}  // namespace platform::ui
