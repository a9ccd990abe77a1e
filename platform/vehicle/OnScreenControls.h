#pragma once

#include <string>
#include <vector>

#include "CarController.h"
#include "ControlsLayout.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"

namespace platform::vehicle {

// Drives a car from the touch widgets, which set named buttons and axes on the input seam.
// KitSettings chooses the steering: the wheel widget's axis, else the tilt axis, else the
// left/right buttons. The keyboard and game controller (Horizontal, Vertical) always add to the
// on-screen values. Braking (the brake button or Vertical down) brakes while rolling forward
// and reverses once stopped. Each frame only the steering widgets in use are shown; the pedals
// always are. Leave the car's useInput off.
//
// While a car is driven, the widgets hide once a key or the controller's stick or triggers are
// used, and come back at the next touch or click. Each control (the wheel and every child of the
// button and pedal groups, by object name) sits where the player's layout for this screen
// shape puts it, kept in the store under layoutKey + "_" + the shape ("16:9", ...).
class OnScreenControls : public platform::Component {
public:
    Ref<CarController> car;
    std::string gasButton = "Gas";
    std::string brakeButton = "Brake";
    std::string leftButton = "SteerLeft";
    std::string rightButton = "SteerRight";
    std::string wheelAxis = "SteerWheel";
    std::string tiltAxis = "Tilt";   // -1..1
    Ref<SceneObject> wheelWidget;    // shown while steering by the wheel
    Ref<SceneObject> buttonWidgets;  // parent of the left/right pair: shown while neither option
    Ref<SceneObject> pedalWidgets;   // gas and brake: always shown
    std::string layoutKey;           // none: the scene's own places only

    static void describe(Schema<OnScreenControls>& s);

    void onUpdate() override;

    // The layout in use and the controls it places. setLayout keeps every control on screen
    // and stores the result; the stored one is read again when the screen changes shape.
    const ControlsLayout& layout() const { return layout_; }
    // `keep` false only places the controls (a drag under way); the store is written at its end.
    void setLayout(ControlsLayout layout, bool keep = true);
    // Editing: every widget of the scheme shows, the widgets take no presses (the layout editor
    // does) and the car is not driven.
    void setEditing(bool editing);
    // Swaps the sides for left-handed play, and back: the wheel, the arrow pair and the pedal
    // pair move across the screen, each pair keeping its order (the left arrow stays left of the
    // right one, the gas right of the brake, as in a car). Stored.
    void mirror();
    bool editing() const { return editing_; }
    // The store key of the current screen shape (empty without a layoutKey).
    std::string storedLayoutKey() const;
    // Every control's object, in the order wheel, buttons, pedals.
    std::vector<SceneObject*> controlObjects() const;
    // The place a control has now (its scene place when the layout does not name it).
    ControlPlace placeOf(const SceneObject& control) const;
    // A control's size at scale 1 and the canvas size, in canvas units.
    glm::vec2 baseSize(const SceneObject& control) const;
    glm::vec2 canvasSize() const;
    bool touchMode() const { return touchMode_; }

private:
    // A control's place as the scene file gives it, kept to place it from again.
    struct ScenePlace {
        SceneObject* object = nullptr;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 centre;  // fraction of the parent
        glm::vec2 size;
    };

    void showWidgets();
    void followDevice();
    void applyLayout();
    void readStoredLayout();
    const ScenePlace* scenePlace(const SceneObject& control) const;
    void recordScenePlaces();

    ControlsLayout layout_;
    std::vector<ScenePlace> scenePlaces_;
    std::string layoutBucket_;  // the shape the layout was read for
    glm::vec2 layoutScreen_{0.0f};
    bool touchMode_ = true;
    bool editing_ = false;
    glm::vec2 lastStick_{0.0f};
};

}  // namespace platform::vehicle
