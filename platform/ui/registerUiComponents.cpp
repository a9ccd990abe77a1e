/*
 * Fills the shared ComponentRegistry, pairing each UI component type with a literal name. The
 * strings are separate from the C++ identifiers: renaming a class leaves its registered name
 * alone, while editing a string cuts off scenes that use the old one.
 */
#include "registerUiComponents.h"

#include "BackdropPanel.h"
#include "Button.h"
#include "Canvas.h"
#include "CanvasGroup.h"
#include "Image.h"
#include "RectTransform.h"
#include "Slider.h"
#include "Text.h"
#include "Toggle.h"
#include "TouchLookPad.h"
#include "TouchStick.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform::ui {

void registerUiComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<BackdropPanel>("BackdropPanel");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
    r.add<TouchStick>("TouchStick");
    r.add<TouchLookPad>("TouchLookPad");
}

}  // namespace platform::ui
