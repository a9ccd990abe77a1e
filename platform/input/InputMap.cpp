#include "InputMap.h"

namespace platform::input {

InputMap InputMap::defaults() {
    InputMap m;
    m.axis({"Horizontal", {Key::Left, Key::A}, {Key::Right, Key::D}})
        .axis({"Vertical", {Key::Down, Key::S}, {Key::Up, Key::W}})
        .button("Jump", {Key::Space, Key::PadA})
        .button("Sprint", {Key::LeftShift, Key::PadLeftShoulder})
        .button("Fire1", {Key::LeftCtrl, Key::PadX})
        .button("Submit", {Key::Return})
        .button("Cancel", {Key::Escape});
    return m;
}

InputMap& InputMap::axis(AxisBinding binding) {
    for (auto& a : axes_)
        if (a.name == binding.name) {
            a = std::move(binding);
            return *this;
        }
    axes_.push_back(std::move(binding));
    return *this;
}

InputMap& InputMap::button(std::string name, std::vector<Key> keys) {
    for (auto& b : buttons_)
        if (b.name == name) {
            b.keys = std::move(keys);
            return *this;
        }
    buttons_.push_back({std::move(name), std::move(keys)});
    return *this;
}

const AxisBinding* InputMap::findAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const ButtonBinding* InputMap::findButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace platform::input
