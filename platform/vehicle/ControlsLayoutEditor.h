#pragma once

#include "OnScreenControls.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

namespace platform::vehicle {

// Lets the player arrange the driving controls: drag one to move it (mouse or touch), or pick
// one with Next and move it with W/A/S/D or the controller's right stick; Bigger, Smaller,
// Mirror and Reset act on the layout. Sits on the controls' own object, so presses on a control
// reach it while the controls themselves are switched off for editing. Each change is stored
// when made; Close goes back to the panel it was opened from.
class ControlsLayoutEditor : public Component, public ui::PointerHandler {
public:
    Ref<OnScreenControls> controls;
    Ref<SceneObject> toolbar;   // the editor's buttons, shown while editing
    Ref<SceneObject> returnTo;  // the panel that opened it, hidden meanwhile
    Ref<ui::Text> selectedText;
    float keyMoveSpeed = 0.4f;  // canvas widths a second while an arrow is held

    static void describe(Schema<ControlsLayoutEditor>& s);

    void Open();
    void Close();
    void Mirror();
    void Bigger();
    void Smaller();
    void Reset();
    void NextControl();

    bool editing() const { return editing_; }
    SceneObject* selected() const { return selected_.get(); }

    unsigned pointerEvents() const override {
        return editing_ ? ui::kPointerDown | ui::kPointerUp | ui::kAnyDrag : 0u;
    }
    void onPointerDown(const ui::PointerEvent& e) override;
    void onDrag(const ui::PointerEvent& e) override;
    void onEndDrag(const ui::PointerEvent& e) override;
    void onUpdate() override;
    void onDisable() override;

private:
    void select(SceneObject* control);
    void resize(float factor);
    // Moves the selected control by a fraction of the canvas, as seen on screen.
    void move(glm::vec2 by, bool keep);
    void changeLayout(ControlsLayout layout, bool keep);

    bool editing_ = false;
    bool controlsWereShown_ = false;
    bool wasMoving_ = false;
    Ref<SceneObject> selected_;
    Color selectedWas_;
};

}  // namespace platform::vehicle
