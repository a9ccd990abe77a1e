/*
 * Pushes synthetic events through SDL's real queue into the SDL backend and checks what the Input
 * built on it reports. The helpers only queue an event; nothing is seen until the fixture's
 * frame() runs the runtime, so the tests queue first, run a frame and then look. Window and quit
 * events also reach callbacks that the fixture hands to the backend, and these record into its
 * vectors and counters. SDL and its queue are shared by the whole test program, so each test
 * starts by emptying the queue.
 */
#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/runtime/Log.h"

using namespace platform;
using namespace platform::input;
using platform::input::sdl::SdlInput;

namespace {

// SDL's own queue with no window system: events are pushed as a window system would.
class SdlEnvironment : public ::testing::Environment {
public:
    // The driver hint has to come before SDL_Init, which chooses the video driver; the dummy
    // driver needs no display.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};
// GoogleTest owns the environment and deletes it, so nothing here frees it. Initialising this
// variable registers it during static initialisation, before the tests run.
const auto* const kSdl = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    // SDL copies the event, so the local may go away afterwards. The call returns 1 when queued, 0
    // when filtered out and a negative number on failure, so the last two both count as errors. A
    // failed ASSERT leaves only this function, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Only the keycode is filled in and the scancode stays zero, so the backend has to recognise a key
// by its sym.
void key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    push(e);
}

// Coordinates are in window points, not pixels. SDL marks the mouse events it makes from touches
// with SDL_TOUCH_MOUSEID in which; the default 0 is an ordinary mouse.
void mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void mouseButton(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

// Unlike the mouse, a finger's position is a fraction of the window, from 0 to 1. A finger id is
// unique only within its touch device.
void finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
}

// Takes SDL's raw values: a stick runs from -32768 to 32767, a trigger from 0 to 32767.
void controllerAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    push(e);
}

void controllerButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
}

// The two numbers carry the new size for a size change and stay 0 for events that have none.
void windowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    push(e);
}

class SdlInputTest : public ::testing::Test {
protected:
    // Events left over from an earlier test, or posted by SDL itself at start-up, would otherwise
    // be handled in this test's first frame.
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
    void frame() { rt.frame(); }

    // Order matters from here down: the backend's callbacks write to these members, and Input
    // holds on to the runtime and the backend. Members are destroyed in reverse, so what is used
    // outlives its user.
    std::vector<bool> focus, visibility;
    int quits = 0, resizes = 0, exposures = 0;
    Runtime rt;
    // The callbacks are, in order, focus, quit, resize, exposure and visibility.
    SdlInput backend{{[this](bool f) { focus.push_back(f); }, [this] { ++quits; },
                      [this] { ++resizes; }, [this] { ++exposures; },
                      [this](bool v) { visibility.push_back(v); }}};
    Input input{rt, backend};
};

TEST_F(SdlInputTest, KeysReachTheSeamByTheirNames) {
    const struct {
        SDL_Keycode sym;
        Key key;
    } cases[] = {
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_7, Key::Num7},
        {SDLK_LEFT, Key::Left},
        {SDLK_SPACE, Key::Space},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_F11, Key::F11},
        {SDLK_RCTRL, Key::RightCtrl},
    };
    for (const auto& c : cases) {
        // Press and release get a frame each, because keyDown and keyUp report a change in the
        // latest frame. The anyKey check shows that nothing stays held into the next row, which
        // matters as two rows share Escape.
        key(c.sym, true);
        frame();
        EXPECT_TRUE(input.keyDown(c.key)) << SDL_GetKeyName(c.sym);
        key(c.sym, false);
        frame();
        EXPECT_TRUE(input.keyUp(c.key)) << SDL_GetKeyName(c.sym);
        EXPECT_FALSE(input.anyKey()) << SDL_GetKeyName(c.sym);
    }
}

TEST_F(SdlInputTest, ArrowsAndWasdDriveTheNamedAxes) {
    const struct {
        SDL_Keycode sym;
        const char* axis;
        float raw;
    } cases[] = {
        {SDLK_LEFT, "Horizontal", -1}, {SDLK_a, "Horizontal", -1}, {SDLK_RIGHT, "Horizontal", 1},
        {SDLK_d, "Horizontal", 1},     {SDLK_UP, "Vertical", 1},   {SDLK_w, "Vertical", 1},
        {SDLK_DOWN, "Vertical", -1},   {SDLK_s, "Vertical", -1},
    };
    // Each direction has two keys. The axis must be back at 0 before the next row, or a key left
    // held could hide a second one that does nothing.
    for (const auto& c : cases) {
        key(c.sym, true);
        frame();
        EXPECT_EQ(input.axisRaw(c.axis), c.raw) << SDL_GetKeyName(c.sym);
        key(c.sym, false);
        frame();
        EXPECT_EQ(input.axisRaw(c.axis), 0) << SDL_GetKeyName(c.sym);
    }
}

// If the late repeat counted as a press, Space would stay held with no release to follow. The last
// frame is there to catch that, after the key-up has been reported.
TEST_F(SdlInputTest, AKeyRepeatAfterTheReleaseDoesNotPressAgain) {
    key(SDLK_SPACE, true);
    key(SDLK_SPACE, true, /*repeat=*/true);
    frame();
    key(SDLK_SPACE, false);
    key(SDLK_SPACE, true, /*repeat=*/true);  // a late repeat, queued before the key-up was seen
    frame();
    EXPECT_TRUE(input.keyUp(Key::Space));
    frame();
    EXPECT_FALSE(input.key(Key::Space));
}

TEST_F(SdlInputTest, MouseIsThePointerInDrawablePixels) {
    // The first size is in points and the second in pixels, so the scale is 1280 / 640 = 2 and the
    // point (100, 50) becomes (200, 100).
    backend.setSurface({640, 360}, {1280, 720});  // a HiDPI window: two pixels a point
    mouseMove(100, 50);
    frame();
    EXPECT_EQ(input.pointerPosition(), glm::vec2(200, 100));
    // No motion event comes before this press, so the pointer has to take its position from the
    // button event itself: (320, 180) doubled is (640, 360).
    mouseButton(SDL_BUTTON_LEFT, true, 320, 180);
    frame();
    EXPECT_TRUE(input.pointerButtonDown(0));
    EXPECT_EQ(input.pointerPosition(), glm::vec2(640, 360));
    mouseButton(SDL_BUTTON_LEFT, false, 320, 180);
    frame();
    EXPECT_TRUE(input.pointerButtonUp(0));
}

// Both mouse events carry SDL_TOUCH_MOUSEID and must be dropped whole: the button stays up and the
// pointer stays at its initial (0, 0), while the finger alone counts as one touch.
TEST_F(SdlInputTest, TheMouseCopyOfATouchIsNotASecondPress) {
    finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f);
    mouseButton(SDL_BUTTON_LEFT, true, 640, 360, SDL_TOUCH_MOUSEID);
    mouseMove(10, 10, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_EQ(input.touches().size(), 1u);
    EXPECT_FALSE(input.pointerButton(0));
    EXPECT_EQ(input.pointerPosition(), glm::vec2(0, 0));
}

TEST_F(SdlInputTest, SeveralFingersAtOnceStayApart) {
    backend.setSurface({1000, 500}, {1000, 500});
    finger(SDL_FINGERDOWN, 1, 0, 0.1f, 0.2f);
    finger(SDL_FINGERDOWN, 1, 1, 0.9f, 0.8f);
    finger(SDL_FINGERDOWN, 2, 0, 0.5f, 0.5f);  // the same finger number on another screen
    frame();
    ASSERT_EQ(input.touches().size(), 3u);
    // Copies are taken because the later frames change the list, while the ids are still needed to
    // find the same touches.
    const Touch a = input.touches()[0], b = input.touches()[1], c = input.touches()[2];
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, c.id);
    EXPECT_NE(b.id, c.id);
    // Fractions are scaled by the drawable size: 0.1 * 1000 = 100 and 0.2 * 500 = 100.
    EXPECT_EQ(a.position, glm::vec2(100, 100));
    EXPECT_EQ(b.position, glm::vec2(900, 400));

    finger(SDL_FINGERMOTION, 1, 1, 0.8f, 0.8f);
    finger(SDL_FINGERUP, 1, 0, 0.1f, 0.2f);
    frame();
    // A lifted finger can still be found in the frame that reports Ended, and is gone one frame
    // later. The second finger went from 0.9 to 0.8 of 1000 pixels, a delta of -100, and the third
    // had no event, so it is Stationary.
    EXPECT_EQ(input.findTouch(a.id)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(b.id)->phase, TouchPhase::Moved);
    EXPECT_EQ(input.findTouch(b.id)->deltaPosition, glm::vec2(-100, 0));
    EXPECT_EQ(input.findTouch(c.id)->phase, TouchPhase::Stationary);

    // Finger 0 of the first screen again: a new touch, not the one that ended.
    finger(SDL_FINGERDOWN, 1, 0, 0.3f, 0.3f);
    frame();
    // Three again: the two fingers still down plus the new one, which is added at the back.
    ASSERT_EQ(input.touches().size(), 3u);
    EXPECT_EQ(input.findTouch(a.id), nullptr);
    EXPECT_EQ(input.touches().back().phase, TouchPhase::Began);
}

// The rows are not independent, as an axis keeps its value until another row changes it. The right
// trigger is still fully pulled when the left one joins, giving 1 - 1 = 0; letting go of the right
// then leaves 0 - 1 = -1. Reordering rows changes the expected values.
TEST_F(SdlInputTest, ControllerSticksAndTriggersSteerAndDrive) {
    const struct {
        Uint8 axis;
        // Both ends must land on exactly 1 and -1 although the raw range is lopsided: -32768 /
        // 32767 would be slightly beyond -1.
        Sint16 value;
        const char* name;
        float expected;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1},
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0},  // resting in the dead zone
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical", 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical", 0},  // both pulled: they cancel
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, "Vertical", -1},    // brake alone reverses
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "Vertical", 0},
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "Vertical", 0},  // it looks, it does not drive
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, kRightStickY, -1},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, kRightStickX, -1},
        {SDL_CONTROLLER_AXIS_RIGHTX, 2000, kRightStickX, 0},
        // The left stick for the menus, up positive where SDL counts down.
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, kLeftStickX, 1},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, kLeftStickY, -1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, kLeftStickY, 1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 0},  // it does not drive
    };
    for (const auto& c : cases) {
        controllerAxis(c.axis, c.value);
        frame();
        EXPECT_FLOAT_EQ(input.axis(c.name), c.expected)
            << SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(c.axis))
            << " at " << c.value;
    }
}

TEST_F(SdlInputTest, ControllerBAndStartAreTheBackKey) {
    controllerButton(SDL_CONTROLLER_BUTTON_B, true);
    frame();
    EXPECT_TRUE(input.keyDown(Key::Escape));
    // Start goes down before B comes up, so Escape is held by one button or the other throughout.
    // It may be released only when both are up.
    controllerButton(SDL_CONTROLLER_BUTTON_START, true);
    controllerButton(SDL_CONTROLLER_BUTTON_B, false);
    frame();
    EXPECT_TRUE(input.key(Key::Escape)) << "Start still holds it";
    controllerButton(SDL_CONTROLLER_BUTTON_START, false);
    controllerButton(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(input.keyUp(Key::Escape));
    EXPECT_TRUE(input.keyDown(Key::PadA)) << "A is the confirm button, not back";
}

TEST_F(SdlInputTest, ControllerAAndTheDpadAreKeysOfTheirOwnForTheMenus) {
    const std::pair<Uint8, Key> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::PadA},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
        {SDL_CONTROLLER_BUTTON_X, Key::PadX},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PadLeftShoulder}};
    // Inside this loop key is the expected Key and hides the helper function of that name.
    for (auto [button, key] : cases) {
        controllerButton(button, true);
        frame();
        EXPECT_TRUE(input.keyDown(key)) << keyName(key);
        controllerButton(button, false);
        frame();
        EXPECT_TRUE(input.keyUp(key)) << keyName(key);
    }
    EXPECT_FALSE(input.anyKey());
    // Held when the window goes away: let go, as its release will never come.
    controllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_FALSE(input.key(Key::PadDown));
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
}

TEST_F(SdlInputTest, APluggedControllerIsOpenedAndItsUnplugLetsGo) {
    // A virtual joystick goes through SDL's own hot-plug path: attaching it announces a new
    // device, and the next frame lets the backend open it.
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    ASSERT_EQ(backend.controllerCount(), 1u);
    // SDL finds only opened joysticks by instance id, so a non-null result also shows that the
    // backend opened this one. The pointer is borrowed and must not be closed here.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    // These values take effect when SDL next updates its joysticks, so they show up only after the
    // following frame.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(input.axis(kRightStickX), 1);
    EXPECT_TRUE(input.keyDown(Key::Escape));

    // Pulled out with both sticks hard over and Start held, so each of them has to return to rest,
    // and Escape has to report a proper key-up.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frame();
    EXPECT_EQ(backend.controllerCount(), 0u);
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_EQ(input.axis(kRightStickX), 0) << "a pulled controller stops the look too";
    EXPECT_TRUE(input.keyUp(Key::Escape));
}

TEST_F(SdlInputTest, WithoutAnAccelerometerTheRightMouseButtonTilts) {
    // The mouse tilts only in place of a missing sensor, so the rest of the test means nothing if
    // there is one.
    ASSERT_FALSE(backend.hasAccelerometer());
    backend.setSurface({1280, 720}, {1280, 720});
    mouseMove(0, 300);
    frame();
    EXPECT_EQ(input.axis(SdlInput::kTiltAxis), 0) << "no tilt until the button is held";
    mouseButton(SDL_BUTTON_RIGHT, true, 960, 300);
    frame();
    // Tilt runs from -1 at the left edge to 1 at the right: 960 / 1280 * 2 - 1 = 0.5. At x = -50
    // the same sum gives about -1.08, which is clamped to -1.
    EXPECT_FLOAT_EQ(input.axis(SdlInput::kTiltAxis), 0.5f);
    mouseMove(-50, 300);  // dragged out of the window
    frame();
    EXPECT_FLOAT_EQ(input.axis(SdlInput::kTiltAxis), -1);
    mouseButton(SDL_BUTTON_RIGHT, false, 100, 300);
    frame();
    EXPECT_EQ(input.axis(SdlInput::kTiltAxis), 0);
    // Input numbers the right button 1, unlike SDL's own constant. It is still reported as a
    // pointer button while it tilts.
    EXPECT_TRUE(input.pointerButtonUp(1));
}

TEST_F(SdlInputTest, LosingFocusIsReportedOnceAndLetsGoOfHeldKeys) {
    key(SDLK_w, true);
    // No surface is set here, so full tilt at x = 1280 relies on the backend's default size.
    mouseButton(SDL_BUTTON_RIGHT, true, 1280, 0);
    frame();
    ASSERT_TRUE(input.key(Key::W));
    ASSERT_EQ(input.axis(SdlInput::kTiltAxis), 1);

    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // away already: no second report
    frame();
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_TRUE(input.keyUp(Key::W));
    EXPECT_EQ(input.axis(SdlInput::kTiltAxis), 0);

    // Two events, one report of the return. W stays up afterwards: a key let go on leaving needs a
    // new press to count again.
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_FALSE(input.key(Key::W));
}

// Clicking into another window is not leaving the app; minimising or hiding it is, and a
// restore from maximised is no return.
TEST_F(SdlInputTest, OnlyMinimisingOrHidingLeavesTheAppAndOnlyTheirUndoingReturns) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);  // from maximised
    frame();
    EXPECT_TRUE(visibility.empty());
    // Two ways of leaving give one false, and undoing them gives one true. All four events share a
    // frame, so this fixes the number and order of the reports, not which event raises each.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    frame();
    EXPECT_EQ(visibility, (std::vector<bool>{false, true}));
}

TEST_F(SdlInputTest, TheWindowsCloseButtonResizeAndExposureReachTheApp) {
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    // Quitting is an event type of its own, not a kind of window event, so the windowEvent helper
    // cannot send it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    frame();
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(exposures, 1);
    EXPECT_EQ(quits, 1);
}

}  // namespace
