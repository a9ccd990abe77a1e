/*
 * Runs an editing session over the driving controls: Open starts it, Close or onDisable ends it,
 * and in between one control is selected and tinted. Moves and resizes copy the current layout,
 * change the selected control's entry and hand the copy back through changeLayout, so
 * OnScreenControls remains the owner of the layout and does the clamping. Drags and held keys pass
 * keep as false on each step, then finish with a zero move that writes the store once.
 */
#include "ControlsLayoutEditor.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSettings.h"

namespace platform::vehicle {

namespace {

// Smaller uses the inverse, so it undoes Bigger unless a limit cut in: 1.9 grows to 2.185, is held
// at 2.0, and then shrinks to about 1.74.
constexpr float kResizeStep = 1.15f;
constexpr Color kSelectedTint{0.45f, 0.85f, 1.0f, 1.0f};  // apart from every control's own colours

void show(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->setActive(shown);
}

}  // namespace

void ControlsLayoutEditor::describe(Schema<ControlsLayoutEditor>& s) {
    s.field("controls", &ControlsLayoutEditor::controls)
        .field("toolbar", &ControlsLayoutEditor::toolbar)
        .field("returnTo", &ControlsLayoutEditor::returnTo)
        .field("selectedText", &ControlsLayoutEditor::selectedText)
        .field("keyMoveSpeed", &ControlsLayoutEditor::keyMoveSpeed)
        .op("Open", &ControlsLayoutEditor::Open)
        .op("Close", &ControlsLayoutEditor::Close)
        .op("Mirror", &ControlsLayoutEditor::Mirror)
        .op("Bigger", &ControlsLayoutEditor::Bigger)
        .op("Smaller", &ControlsLayoutEditor::Smaller)
        .op("Reset", &ControlsLayoutEditor::Reset)
        .op("NextControl", &ControlsLayoutEditor::NextControl);
}

void ControlsLayoutEditor::Open() {
    // A second Open must not get through: it would record the controls as shown because the first
    // one had shown them, and Close would then leave them visible.
    if (editing_ || !controls) return;
    editing_ = true;
    controlsWereShown_ = controls->object().activeSelf();
    show(returnTo, false);
    controls->object().setActive(true);
    controls->setEditing(true);
    show(toolbar, true);
    const std::vector<SceneObject*> all = controls->controlObjects();
    // Starts with the last control in the list, which is also the one drawn on top.
    select(all.empty() ? nullptr : all.back());
}

// Undoes Open. The flag and the selection are cleared before the controls' object may be hidden,
// so an onDisable caused by that finds nothing left to do.
void ControlsLayoutEditor::Close() {
    if (!editing_) return;
    editing_ = false;
    select(nullptr);
    show(toolbar, false);
    if (controls) {
        controls->setEditing(false);
        controls->object().setActive(controlsWereShown_);
    }
    show(returnTo, true);
}

// Unlike Close, this leaves the toolbar, the return panel and the visibility of the controls as
// they are. It also runs outside a session, where clearing an empty selection changes no colour.
void ControlsLayoutEditor::onDisable() {
    // Left mid-edit (a scene change, the panel closed from outside): the controls drive again.
    select(nullptr);
    if (editing_ && controls) controls->setEditing(false);
    editing_ = false;
}

void ControlsLayoutEditor::changeLayout(ControlsLayout layout, bool keep) {
    if (controls) controls->setLayout(std::move(layout), keep);
}

// Skips changeLayout because mirror() builds the new layout itself and stores it.
void ControlsLayoutEditor::Mirror() {
    if (editing_ && controls) controls->mirror();
}

// An empty layout counts as the default one, so the controls get back the exact anchors recorded
// from the scene, and the mirrored flag is cleared too.
void ControlsLayoutEditor::Reset() {
    if (!editing_) return;
    changeLayout({}, true);
}

// placeOf falls back to the scene place at scale 1, so the first resize of a control also gives it
// an entry in the layout. The scale may leave its range here; setLayout brings it back.
void ControlsLayoutEditor::resize(float factor) {
    SceneObject* c = selected_.get();
    if (!editing_ || !controls || !c) return;
    ControlsLayout l = controls->layout();
    ControlPlace p = controls->placeOf(*c);
    p.scale *= factor;
    l.places[c->name()] = p;
    changeLayout(std::move(l), true);
}

void ControlsLayoutEditor::Bigger() {
    resize(kResizeStep);
}

void ControlsLayoutEditor::Smaller() {
    resize(1 / kResizeStep);
}

void ControlsLayoutEditor::NextControl() {
    if (!editing_ || !controls) return;
    const std::vector<SceneObject*> all = controls->controlObjects();
    if (all.empty()) return;
    auto it = std::find(all.begin(), all.end(), selected_.get());
    // Wraps from the last control to the first, and also starts at the first when nothing is
    // selected.
    select(it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1));
}

// The old control gets its colour back before the new one's is saved. The order matters when the
// same control is picked again: otherwise the tint would be saved as its own colour. A control
// without an Image is selected without a tint.
void ControlsLayoutEditor::select(SceneObject* control) {
    if (SceneObject* old = selected_.get())
        if (auto* img = old->getComponent<ui::Image>()) img->color = selectedWas_;
    selected_ = control;
    if (control)
        if (auto* img = control->getComponent<ui::Image>()) {
            selectedWas_ = img->color;
            img->color = kSelectedTint;
        }
    if (selectedText) selectedText->setText(control ? control->name() : "");
}

// Starts from the place already clamped by setLayout, so pushing against an edge builds up no
// hidden offset and the control leaves the edge as soon as the direction turns.
void ControlsLayoutEditor::move(glm::vec2 by, bool keep) {
    SceneObject* c = selected_.get();
    if (!editing_ || !controls || !c) return;
    ControlsLayout l = controls->layout();
    ControlPlace p = controls->placeOf(*c);
    p.centre += by;
    l.places[c->name()] = p;
    changeLayout(std::move(l), keep);
}

// A press that hits no control keeps the current selection, so a drag begun on empty space still
// moves the selected control.
void ControlsLayoutEditor::onPointerDown(const ui::PointerEvent& e) {
    if (!controls) return;
    // The topmost control under the pointer: later ones are drawn over earlier ones.
    const std::vector<SceneObject*> all = controls->controlObjects();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->activeInHierarchy())
            if (auto* rt = (*it)->getComponent<ui::RectTransform>();
                rt && ui::RectTransform::placementOf(**it).screenRect().contains(e.position)) {
                select(*it);
                return;
            }
}

void ControlsLayoutEditor::onDrag(const ui::PointerEvent& e) {
    const glm::vec2 screen = ui::UiSettings::screenSize();
    // Dividing by the screen size turns the drag into a fraction: 96 across a width of 1920 moves
    // the centre by 0.05.
    move(e.delta / screen, false);
}

void ControlsLayoutEditor::onEndDrag(const ui::PointerEvent&) {
    move(glm::vec2(0.0f), true);  // stored once the finger lets go
}

void ControlsLayoutEditor::onUpdate() {
    if (!editing_) return;
    // The arrows, Tab and the d-pad move the focus over the editor's buttons: the selected
    // control moves by W/A/S/D and the controller's right stick.
    const input::Input& in = input::Input::current();
    using input::Key;
    glm::vec2 dir{in.axisRaw(input::kRightStickX), in.axisRaw(input::kRightStickY)};
    dir.x += (in.key(Key::D) ? 1.0f : 0.0f) - (in.key(Key::A) ? 1.0f : 0.0f);
    dir.y += (in.key(Key::W) ? 1.0f : 0.0f) - (in.key(Key::S) ? 1.0f : 0.0f);
    // Key and stick add up, so the sum is limited to full speed on each axis.
    dir = glm::clamp(dir, glm::vec2(-1.0f), glm::vec2(1.0f));
    // In canvas widths, so a press moves as far either way on any screen.
    const glm::vec2 canvas = controls ? controls->canvasSize() : glm::vec2(1.0f);
    // Places are fractions of each side, so the vertical step needs scaling: on 1920 by 1080 a
    // speed of 0.4 becomes 0.711 of the height, which is 768 units, the same as 0.4 of the width.
    if (canvas.y > 0) dir.y *= canvas.x / canvas.y;
    const bool moving = dir != glm::vec2(0.0f);
    if (moving)
        move(dir * keyMoveSpeed * Runtime::current().time().unscaledDeltaTime(), false);
    else if (wasMoving_)
        move(glm::vec2(0.0f), true);  // stored once let go
    wasMoving_ = moving;
}

}  // namespace platform::vehicle
