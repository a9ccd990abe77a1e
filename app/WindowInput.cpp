/*
 * Merges two input sources into one event list and passes the window's share on to the UI as
 * pointer presses, moves and releases. poll appends the window's events, hands each to toUi, then
 * appends the script's. mouseDown_ carries the primary button's state from one event or poll to
 * the next.
 */
#include "WindowInput.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSettings.h"

namespace app {

namespace {

using namespace platform::input;

// The mouse is pointer 0; fingers follow, clear of the id scripted clicks use.
constexpr int kMousePointer = 0;
// For ids from 0 up the result runs from 1 to kScriptPointer - 1, then wraps to 1, so it meets
// neither the mouse nor the script.
int touchPointer(int64_t id) {
    return 1 + static_cast<int>(id % (platform::ui::EventSystem::kScriptPointer - 1));
}

// On a screen 720 high, window y 700 becomes 20.
glm::vec2 uiPosition(glm::vec2 window) {
    return {window.x, platform::ui::UiSettings::screenSize().y - window.y};
}

}  // namespace

WindowInput::WindowInput(InputBackend& window, InputBackend& script)
    : window_(window), script_(script) {}

void WindowInput::poll(std::vector<InputEvent>& out) {
    // The list may already hold events; starting here keeps them from reaching the UI.
    const size_t first = out.size();
    window_.poll(out);
    for (size_t i = first; i < out.size(); ++i) toUi(out[i]);
    script_.poll(out);  // scripted clicks reach the UI by themselves
}

void WindowInput::toUi(const InputEvent& event) {
    auto* ui = platform::ui::EventSystem::current();
    if (!ui) return;
    if (auto* b = std::get_if<PointerButtonEvent>(&event)) {
        if (b->button != 0) return;  // only the primary button presses buttons
        mouseDown_ = b->pressed;
        if (b->pressed)
            ui->pointerDown(kMousePointer, uiPosition(b->position));
        else
            ui->pointerUp(kMousePointer, uiPosition(b->position));
    } else if (auto* m = std::get_if<PointerMoveEvent>(&event)) {
        // Moves count only as drags, while the button is held.
        if (mouseDown_) ui->pointerMove(kMousePointer, uiPosition(m->position));
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        const int id = touchPointer(t->id);
        switch (t->phase) {
            case TouchPhase::Began:
                ui->pointerDown(id, uiPosition(t->position));
                break;
            case TouchPhase::Moved:
                ui->pointerMove(id, uiPosition(t->position));
                break;
            case TouchPhase::Ended:
            // A cancelled touch also releases its pointer, or it would stay down.
            case TouchPhase::Canceled:
                ui->pointerUp(id, uiPosition(t->position));
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace app
