#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Key.h"

namespace platform::input {

// A controller's left stick as it stands (-1..1, up and right positive), for moving through
// menus; "Horizontal" carries its x for steering as well.
inline constexpr const char* kLeftStickX = "LeftStickX";
inline constexpr const char* kLeftStickY = "LeftStickY";
// Its right stick as it stands, for looking around on foot (OnFootControls).
inline constexpr const char* kRightStickX = "RightStickX";
inline constexpr const char* kRightStickY = "RightStickY";

// A named axis driven by keys. With a sensitivity above zero the value eases towards the
// pressed direction at `sensitivity` units a second and back to rest at `gravity`; with snap,
// reversing direction jumps through zero first. Sensitivity 0 gives the raw -1, 0 or 1.
struct AxisBinding {
    std::string name;
    std::vector<Key> negative;
    std::vector<Key> positive;
    float sensitivity = 3;
    float gravity = 3;
    bool snap = true;
    // Shapes the part set directly (a controller's stick): values inside the dead zone read 0,
    // the rest is stretched back over 0..1 and multiplied by stickScale.
    float deadZone = 0;
    float stickScale = 1;

    float shapeDirect(float value) const;
};

struct ButtonBinding {
    std::string name;
    std::vector<Key> keys;
};

// The one table of named axes and buttons. Names not in it still work when on-screen controls
// set them directly.
class InputMap {
public:
    // Horizontal: left/A and right/D; Vertical: down/S and up/W, both smoothed;
    // Jump: space or the controller's A; Sprint: left Shift or the left shoulder button;
    // Fire1: left Ctrl or the controller's X; Submit: return; Cancel: escape.
    static InputMap defaults();

    // Adds a binding, or replaces the one of the same name.
    InputMap& axis(AxisBinding binding);
    InputMap& button(std::string name, std::vector<Key> keys);

    // What a remap did: the action that lost the key to it (empty if none), or why nothing
    // changed.
    struct Remap {
        bool done = false;
        std::string tookFrom;
        std::string error;
    };
    // Binds `key` to an action's `slot` (0 first key, 1 second; past the end adds one). An
    // action is a button's name or an axis side, "Horizontal-" or "Horizontal+". A key that
    // another action holds moves over, and that action gets the key this slot held, so no
    // action is ever left without a key.
    Remap rebind(std::string_view action, size_t slot, Key key);
    // The actions a player may remap, in the order the settings list them.
    std::vector<std::string> actions() const;
    const std::vector<Key>* keysOf(std::string_view action) const;

    // "Jump=space,pad_a;Horizontal-=left,a;...": every action's keys, as the store keeps them.
    std::string bindingsText() const;
    // The map with the bindings of `text` applied; nothing applied when any part names an
    // unknown action or key (`error` says which), so a damaged setting never half-applies.
    std::optional<InputMap> withBindings(std::string_view text, std::string* error = nullptr) const;

    const AxisBinding* findAxis(std::string_view name) const;
    const ButtonBinding* findButton(std::string_view name) const;
    const std::vector<AxisBinding>& axes() const { return axes_; }
    const std::vector<ButtonBinding>& buttons() const { return buttons_; }

    AxisBinding* findAxis(std::string_view name);

private:
    std::vector<Key>* keysOf(std::string_view action);

    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
};

}  // namespace platform::input
