/*
 * Drains SDL's event queue and turns its events into key, axis, pointer and touch events, or into
 * calls to the window handlers. poll() feeds translate(), which switches on the event type and
 * leaves controllers, focus and visibility to helpers. Held keys, controller buttons and the mouse
 * tilt are remembered between events, so that losing focus can send the matching releases; pulling
 * a controller does the same for the controller part. Pointer and tilt positions depend on the
 * sizes last given to setSurface().
 */
#include "SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/InputMap.h"
#include "platform/runtime/Log.h"

namespace platform::input::sdl {

namespace {

// A stick at rest rarely reads exactly zero: this much of its travel counts as centred.
constexpr float kStickDeadZone = 0.15f;
// Tilting the device by about 30 degrees steers fully.
constexpr float kFullTiltG = 0.5f;

// Letters, digits and function keys map by offset, which needs both SDL's codes and Key to run
// without gaps there: SDLK_c is SDLK_a + 2 and gives Key::A + 2, Key::C. What is not listed
// becomes Unknown, which translate() drops.
Key keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        default:
            return Key::Unknown;
    }
}

// The negative end reaches -32768, which divided by 32767 falls just below -1, hence the floor.
float unitAxis(int16_t v) {
    return std::max(static_cast<float>(v) / 32767.0f, -1.0f);
}

// Stretches what lies beyond the dead zone back over 0..1, so the value grows from 0 at its edge
// instead of jumping to 0.15: 0.575 gives 0.425 / 0.85 = 0.5. The sign is put back at the end.
float deadZone(float v) {
    const float a = std::abs(v);
    if (a <= kStickDeadZone) return 0;
    return std::copysign((a - kStickDeadZone) / (1 - kStickDeadZone), v);
}

void emitKey(std::vector<InputEvent>& out, Key key, bool pressed) {
    out.emplace_back(std::in_place_type<KeyEvent>, KeyEvent{key, pressed});
}

void emitAxis(std::vector<InputEvent>& out, const char* name, float value) {
    out.emplace_back(std::in_place_type<AxisEvent>, AxisEvent{name, value});
}

// SDL counts left, middle, right from 1; here right comes before middle, from 0. Other buttons
// give -1, which translate() drops.
int pointerButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

SdlInput::SdlInput(SdlInputHandlers handlers) : handlers_(std::move(handlers)) {
    const std::pair<uint32_t, const char*> parts[] = {{SDL_INIT_EVENTS, "events"},
                                                      {SDL_INIT_GAMECONTROLLER, "controllers"},
                                                      {SDL_INIT_SENSOR, "sensors"}};
    // Each part starts by itself, so a failure costs that kind of input and a warning, not the
    // whole backend. subsystems_ records what started, for the destructor.
    for (auto [part, name] : parts) {
        if (SDL_InitSubSystem(part) == 0)
            subsystems_ |= part;
        else
            Log::warning(std::string("SDL input: no ") + name + " (" + SDL_GetError() + ")");
    }
    // Controllers already plugged in arrive as added events; sensors have to be looked for.
    if (subsystems_ & SDL_INIT_SENSOR) {
        // Takes the first accelerometer that opens; one that fails leaves the pointer null and the
        // search goes on. The instance id is kept because sensor updates carry it, not the index
        // used here.
        for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            accelerometer_ = SDL_SensorOpen(i);
            if (accelerometer_) accelerometerId_ = SDL_SensorGetInstanceID(accelerometer_);
        }
    }
}

// Devices are closed while their subsystems still run, then the parts go in reverse order of
// starting. SDL counts the starts of a subsystem, so quitting one that failed here could take it
// from other code.
SdlInput::~SdlInput() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    for (uint32_t part : {SDL_INIT_SENSOR, SDL_INIT_GAMECONTROLLER, SDL_INIT_EVENTS})
        if (subsystems_ & part) SDL_QuitSubSystem(part);
}

// Sizes of zero or less are ignored and the last good ones stay, which keeps toPixels() and
// mouseTilt() from dividing by zero.
void SdlInput::setSurface(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    if (windowPoints.x > 0 && windowPoints.y > 0) window_ = windowPoints;
    if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
}

// With a 1280x720 window drawn at 2560x1440, point (100, 50) becomes pixel (200, 100).
glm::vec2 SdlInput::toPixels(int x, int y) const {
    return glm::vec2(x, y) * glm::vec2(drawable_) / glm::vec2(window_);
}

void SdlInput::poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

void SdlInput::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would send further presses for a key that is already down.
            if (e.key.repeat) return;
            const Key k = keyFromSdl(e.key.keysym.sym);
            if (k == Key::Unknown) return;
            const bool down = e.type == SDL_KEYDOWN;
            // Erased before it is added, so a key is listed once at most and losing focus sends
            // one release for it.
            std::erase(held_, k);
            if (down) held_.push_back(k);
            emitKey(out, k, down);
            return;
        }
        case SDL_MOUSEMOTION:
            // Touches arrive as touches; SDL's mouse copy of them would press buttons twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(PointerMoveEvent{toPixels(e.motion.x, e.motion.y)});
            if (tiltByMouse_) mouseTilt(toPixels(e.motion.x, e.motion.y).x, out);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            const int button = pointerButton(e.button.button);
            if (button < 0) return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 at = toPixels(e.button.x, e.button.y);
            out.push_back(PointerButtonEvent{button, down, at});
            // Button 1 is the right one. With an accelerometer the tilt axis belongs to the
            // sensor, and this stays a plain button. Without one, the press steers at once from
            // where the pointer is, and letting go centres the axis.
            if (button == 1 && !accelerometer_) {
                tiltByMouse_ = down;
                if (down)
                    mouseTilt(at.x, out);
                else
                    emitAxis(out, kTiltAxis, 0);
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const std::pair<int64_t, int64_t> key{e.tfinger.touchId, e.tfinger.fingerId};
            // SDL gives finger positions as 0..1 of the window, so they scale by the drawable size
            // directly, not through toPixels(): (0.5, 0.5) at 2560x1440 is (1280, 720).
            const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(drawable_);
            auto it = fingers_.find(key);
            if (e.type == SDL_FINGERDOWN) {
                // A finger id is reused by later touches: each press is a new touch.
                if (it != fingers_.end())
                    out.push_back(TouchEvent{it->second, TouchPhase::Canceled, at});
                const int64_t id = nextFinger_++;
                fingers_[key] = id;
                out.push_back(TouchEvent{id, TouchPhase::Began, at});
            } else if (it != fingers_.end()) {
                // Reached for a finger whose press was seen; motion or lifting of an unknown one
                // is dropped.
                const bool up = e.type == SDL_FINGERUP;
                out.push_back(
                    TouchEvent{it->second, up ? TouchPhase::Ended : TouchPhase::Moved, at});
                // Erased after the event is built, since that reads the id through `it`.
                if (up) fingers_.erase(it);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (SDL_IsGameController(e.cdevice.which) != SDL_TRUE) return;
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                Log::warning(std::string("SDL input: controller ") +
                             std::to_string(e.cdevice.which) + " could not be opened (" +
                             SDL_GetError() + ")");
                return;
            }
            // The added event carries a device index but the removed one an instance id, so the
            // map is keyed by the id that the opened controller reports.
            const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // Opening the same controller again raises SDL's reference count; this close drops the
            // extra reference and the first stays usable.
            if (!controllers_.emplace(id, c).second) SDL_GameControllerClose(c);  // opened twice
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it == controllers_.end()) return;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            // A pulled controller must not leave the car steering or the back key held.
            releaseControllers(out);
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            controllerAxis(e.caxis.axis, e.caxis.value, out);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, out);
            return;
        case SDL_SENSORUPDATE:
            // The reading is in m/s²: with full tilt at 0.5 g, about 2.45 along x gives 0.5, and
            // 4.9 or more gives 1.
            if (!accelerometer_ || e.sensor.which != accelerometerId_) return;
            // Held in landscape, the device's x axis runs along the steering direction.
            emitAxis(
                out, kTiltAxis,
                std::clamp(e.sensor.data[0] / (SDL_STANDARD_GRAVITY * kFullTiltG), -1.0f, 1.0f));
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setFocus(false, out);
                    return;
                // A focus loss often comes before this; setFocus() and setVisible() ignore a state
                // they already have, so the handlers are not called twice.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    setFocus(false, out);
                    setVisible(false);
                    return;
                // Coming back on screen does not imply focus, which has its own event.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    setVisible(true);
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setFocus(true, out);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (handlers_.resized) handlers_.resized();
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    if (handlers_.exposed) handlers_.exposed();
                    return;
                default:
                    return;
            }
        // Focus goes before visibility on the way out and returns after it on the way in, so the
        // handlers never hear of a focused app that is off screen here.
        case SDL_APP_WILLENTERBACKGROUND:
            setFocus(false, out);
            setVisible(false);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            setVisible(true);
            setFocus(true, out);
            return;
        case SDL_QUIT:
            if (handlers_.quitRequested) handlers_.quitRequested();
            return;
        default:
            return;
    }
}

// A restore from maximised is no return to the app: only a change counts.
void SdlInput::setVisible(bool visible) {
    // visible_ starts true, so the window's first shown event calls nothing.
    if (visible == visible_) return;
    visible_ = visible;
    if (handlers_.visibilityChanged) handlers_.visibilityChanged(visible);
}

void SdlInput::setFocus(bool focused, std::vector<InputEvent>& out) {
    if (focused == focused_) return;
    focused_ = focused;
    if (!focused) {
        // Whatever is held when the window goes stays held for good otherwise.
        for (Key k : held_) emitKey(out, k, false);
        held_.clear();
        // tiltByMouse_ is set only without an accelerometer, so a sensor's tilt is not reset here.
        if (tiltByMouse_) emitAxis(out, kTiltAxis, 0);
        tiltByMouse_ = false;
        // Controllers send nothing while the window is away: let go of what they held.
        if (!controllers_.empty() || !padHeld_.empty()) releaseControllers(out);
    }
    // Called last, when the releases are already in `out`.
    if (handlers_.focusChanged) handlers_.focusChanged(focused);
}

// The controller's id is not passed in, so several controllers write the same axes and share the
// trigger values.
void SdlInput::controllerAxis(int axis, int16_t value, std::vector<InputEvent>& out) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            emitAxis(out, "Horizontal", deadZone(unitAxis(value)));
            emitAxis(out, kLeftStickX, deadZone(unitAxis(value)));
            return;
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL counts down as positive
            emitAxis(out, kLeftStickY, -deadZone(unitAxis(value)));
            return;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            emitAxis(out, kRightStickX, deadZone(unitAxis(value)));
            return;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            emitAxis(out, kRightStickY, -deadZone(unitAxis(value)));
            return;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // Triggers rest at 0 and go to 1; a small dead zone keeps a worn one from creeping.
            const float v = deadZone(std::max(unitAxis(value), 0.0f));
            (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? leftTrigger_ : rightTrigger_) = v;
            // An event tells of one trigger, so the other's last value is remembered: right at 1
            // and left at 0.25 give 0.75, and both fully pressed cancel out.
            emitAxis(out, "Vertical", rightTrigger_ - leftTrigger_);
            return;
        }
        default:
            return;
    }
}

// B and Start are counted in backHeld_, because two buttons share one key. The others stand for
// one key each and are listed in padHeld_ while down; unlisted buttons send nothing.
void SdlInput::controllerButton(int button, bool pressed, std::vector<InputEvent>& out) {
    Key key = Key::Unknown;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            backButton(pressed, out);
            return;
        case SDL_CONTROLLER_BUTTON_A:
            key = Key::PadA;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            key = Key::PadUp;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            key = Key::PadDown;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            key = Key::PadLeft;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            key = Key::PadRight;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            key = Key::PadX;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            key = Key::PadLeftShoulder;
            break;
        default:
            return;
    }
    std::erase(padHeld_, key);
    if (pressed) padHeld_.push_back(key);
    emitKey(out, key, pressed);
}

// B down makes the count 1 and presses Escape; Start down makes it 2, B up 1, and Start up 0,
// which releases Escape. A button let go after releaseControllers() finds the count at 0 and sends
// nothing.
void SdlInput::backButton(bool pressed, std::vector<InputEvent>& out) {
    // B and Start both hold the one back key: it is released when the last of them lets go.
    if (pressed && backHeld_++ == 0) emitKey(out, Key::Escape, true);
    if (!pressed && backHeld_ > 0 && --backHeld_ == 0) emitKey(out, Key::Escape, false);
}

// Lets go of the whole shared controller state. With two plugged in, pulling one also releases
// what the other holds, until that one sends its next event.
void SdlInput::releaseControllers(std::vector<InputEvent>& out) {
    emitAxis(out, "Horizontal", 0);
    emitAxis(out, "Vertical", 0);
    emitAxis(out, kLeftStickX, 0);
    emitAxis(out, kLeftStickY, 0);
    emitAxis(out, kRightStickX, 0);
    emitAxis(out, kRightStickY, 0);
    // A value kept here would leak into the next trigger event: with the right still at 1,
    // pressing the left to 0.3 would give 0.7 instead of -0.3.
    leftTrigger_ = rightTrigger_ = 0;
    for (Key k : padHeld_) emitKey(out, k, false);
    padHeld_.clear();
    if (backHeld_ > 0) {
        // Set to 1 so that a single call brings it to 0 and sends one release, however many
        // buttons were held.
        backHeld_ = 1;
        backButton(false, out);
    }
}

// Takes x in drawable pixels, as toPixels() returns it. At a width of 1280, 0 gives -1, 640 gives
// 0 and 960 gives 0.5; the clamp covers a pointer dragged outside the window.
void SdlInput::mouseTilt(float x, std::vector<InputEvent>& out) {
    const float width = static_cast<float>(drawable_.x);
    emitAxis(out, kTiltAxis, std::clamp(x / width * 2 - 1, -1.0f, 1.0f));
}

}  // namespace platform::input::sdl
