#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputBackend.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace platform::input::sdl {

// What the window does besides input; the app pauses the clock and tells the ad SDK.
struct SdlInputHandlers {
    std::function<void(bool focused)> focusChanged;  // only on a change
    std::function<void()> quitRequested;             // the window's close button
    std::function<void()> resized;                   // the drawable size may have changed
    std::function<void()> exposed;                   // the window's pixels must be shown again
    // The app leaves the screen (minimised, hidden, sent to the background) or comes back to
    // it; only on a change. Losing keyboard focus to another window is not leaving.
    std::function<void(bool visible)> visibilityChanged;
};

// SDL2's event queue as the input seam sees it. Keys by their layout (a French keyboard's Z
// steers like W elsewhere); Escape and Android's back key are the back key. Pointer positions
// are drawable pixels from the top-left; fingers become touches, each kept apart by device and
// finger. Controllers: left stick steers (Horizontal), the right trigger drives and the left
// one brakes (Vertical), B or Start is the back key; for the menus A and the d-pad are keys of
// their own (PadA, PadUp, ...) and the left stick is also kLeftStickX/kLeftStickY; the right
// stick is kRightStickX/kRightStickY, X and the left shoulder button are PadX and PadLeftShoulder.
// "Tilt"
// (-1..1) comes from an accelerometer when there is one, else from the mouse's x while the right
// button is held.
class SdlInput : public InputBackend {
public:
    static constexpr const char* kTiltAxis = "Tilt";

    // Starts SDL's event, controller and sensor parts (the window's video part is the app's).
    explicit SdlInput(SdlInputHandlers handlers = {});
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void poll(std::vector<InputEvent>& out) override;
    // One SDL event into seam events; poll() calls it for each, tests may too.
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    // Mouse coordinates come in window points, the UI works in drawable pixels (HiDPI).
    void setSurface(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
    bool hasAccelerometer() const { return accelerometer_ != nullptr; }
    size_t controllerCount() const { return controllers_.size(); }

private:
    glm::vec2 toPixels(int x, int y) const;
    void setFocus(bool focused, std::vector<InputEvent>& out);
    void setVisible(bool visible);
    void controllerAxis(int axis, int16_t value, std::vector<InputEvent>& out);
    void controllerButton(int button, bool pressed, std::vector<InputEvent>& out);
    void backButton(bool pressed, std::vector<InputEvent>& out);
    void releaseControllers(std::vector<InputEvent>& out);
    void mouseTilt(float x, std::vector<InputEvent>& out);

    SdlInputHandlers handlers_;
    glm::ivec2 window_{1280, 720};
    glm::ivec2 drawable_{1280, 720};
    bool focused_ = true;
    bool visible_ = true;
    uint32_t subsystems_ = 0;
    std::map<int32_t, _SDL_GameController*> controllers_;  // by joystick instance id
    _SDL_Sensor* accelerometer_ = nullptr;
    int32_t accelerometerId_ = -1;
    // (touch device, finger) of each finger down, and the id the seam knows it by.
    std::map<std::pair<int64_t, int64_t>, int64_t> fingers_;
    int64_t nextFinger_ = 1;
    std::vector<Key> held_;     // keys down, released when focus goes (their key-ups never come)
    int backHeld_ = 0;          // controller buttons holding the back key
    std::vector<Key> padHeld_;  // the controller's buttons that are keys, down
    float leftTrigger_ = 0, rightTrigger_ = 0;
    bool tiltByMouse_ = false;
};

}  // namespace platform::input::sdl
