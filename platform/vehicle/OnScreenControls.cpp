/*
 * Turns touch widgets, keys and sticks into steer, throttle and brake for one car, and places the
 * widgets by the player's layout. onUpdate first reloads the layout if the screen's shape has
 * changed, then picks touch or key mode, shows the matching widgets and finally drives the car;
 * editing stops it before the driving step. The places given by the scene are recorded before any
 * layout is applied, and later placing, mirroring and resetting all work from that record. Layout
 * changes go through setLayout, which clamps, applies and, if asked, stores them.
 */
#include "OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "KitSettings.h"
#include "SteeringWheelControl.h"
#include "TouchButton.h"
#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/store/PersistentStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSettings.h"

namespace platform::vehicle {

namespace {

// A broken sensor or widget must not send the car spinning: anything not finite counts as 0.
float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// The finite check comes first because clamp would pass a NaN straight through; an infinite value
// becomes 0, not full lock.
float clampUnit(float v) {
    return std::clamp(finiteOrZero(v), -1.0f, 1.0f);
}

void showIf(const Ref<SceneObject>& widget, bool shown) {
    // Switched only when it must change, so calling this every frame costs nothing.
    if (SceneObject* w = widget.get(); w && w->activeSelf() != shown) w->setActive(shown);
}

}  // namespace

void OnScreenControls::describe(Schema<OnScreenControls>& s) {
    s.field("car", &OnScreenControls::car)
        .field("gasButton", &OnScreenControls::gasButton)
        .field("brakeButton", &OnScreenControls::brakeButton)
        .field("leftButton", &OnScreenControls::leftButton)
        .field("rightButton", &OnScreenControls::rightButton)
        .field("wheelAxis", &OnScreenControls::wheelAxis)
        .field("tiltAxis", &OnScreenControls::tiltAxis)
        .field("wheelWidget", &OnScreenControls::wheelWidget)
        .field("buttonWidgets", &OnScreenControls::buttonWidgets)
        .field("pedalWidgets", &OnScreenControls::pedalWidgets)
        .field("layoutKey", &OnScreenControls::layoutKey);
}

void OnScreenControls::followDevice() {
    const input::Input& in = input::Input::current();
    bool touched = in.pointerButtonDown(0);
    for (const auto& t : in.touches()) touched = touched || t.phase == input::TouchPhase::Began;
    // A stick moving counts, one held still does not: a touch wins over a resting thumb.
    const glm::vec2 stick{in.axisRaw("Horizontal"), in.axisRaw("Vertical")};
    const bool stickMoved = stick != lastStick_ && stick != glm::vec2(0.0f);
    // Remembered even in a frame where a touch wins, so the next frame compares against the latest
    // position.
    lastStick_ = stick;
    // A touch is tested first, so it wins over a key pressed in the same frame. With neither, the
    // mode stays as it was.
    if (touched)
        touchMode_ = true;
    else if (in.anyKeyDown() || stickMoved)
        touchMode_ = false;
}

void OnScreenControls::showWidgets() {
    const KitSettings& kit = KitSettings::get();
    // Held (no car: the tutorial points at them) they always show.
    const bool shown = touchMode_ || !car;
    showIf(wheelWidget, shown && kit.steeringWheel);
    showIf(buttonWidgets, shown && !kit.steeringWheel && !kit.accelerometer);
    showIf(pedalWidgets, shown);
}

// Hidden controls are included, and callers rely on the order: the layout editor treats later
// entries as drawn on top. Group children without a RectTransform are left out, as they cannot be
// placed.
std::vector<SceneObject*> OnScreenControls::controlObjects() const {
    std::vector<SceneObject*> out;
    if (SceneObject* w = wheelWidget.get()) out.push_back(w);
    for (const Ref<SceneObject>* group : {&buttonWidgets, &pedalWidgets})
        if (SceneObject* g = group->get())
            for (size_t i = 0; i < g->childCount(); ++i)
                if (SceneObject* c = g->child(i); c->getComponent<ui::RectTransform>())
                    out.push_back(c);
    return out;
}

glm::vec2 OnScreenControls::canvasSize() const {
    const ui::Canvas* canvas = ui::RectTransform::placementOf(object()).canvas;
    // Without a canvas, the object's own laid-out size serves instead.
    return canvas ? canvas->size() : ui::RectTransform::placementOf(object()).layout.size();
}

void OnScreenControls::recordScenePlaces() {
    for (SceneObject* c : controlObjects()) {
        // A recorded control is never measured again: after applyLayout its anchors hold the
        // player's place, which would then pass for the scene's. Repeated calls only pick up
        // controls that are new.
        if (scenePlace(*c)) continue;
        auto* rt = c->getComponent<ui::RectTransform>();
        if (!rt) continue;
        const ui::Rect parent = c->parent() ? ui::RectTransform::placementOf(*c->parent()).layout
                                            : ui::Rect{{0, 0}, canvasSize()};
        const ui::Rect own = rt->layoutIn(parent);
        // At least 1 on each side, so a parent without a size cannot cause a division by zero.
        const glm::vec2 extent = glm::max(parent.size(), glm::vec2(1.0f));
        // The centre is kept relative to the parent: a centre at 300 in a parent starting at 100
        // and 800 wide gives 0.25.
        scenePlaces_.push_back({c, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition,
                                rt->sizeDelta, (own.center() - parent.min) / extent, own.size()});
    }
}

const OnScreenControls::ScenePlace* OnScreenControls::scenePlace(const SceneObject& c) const {
    for (const auto& p : scenePlaces_)
        if (p.object == &c) return &p;
    return nullptr;
}

// The layout's entry wins, then the recorded scene place at scale 1, and a control known to
// neither gets the middle of the screen.
ControlPlace OnScreenControls::placeOf(const SceneObject& control) const {
    if (auto it = layout_.places.find(control.name()); it != layout_.places.end())
        return it->second;
    const ScenePlace* p = scenePlace(control);
    return p ? ControlPlace{p->centre, 1} : ControlPlace{};
}

// Zero for a control that has not been recorded yet.
glm::vec2 OnScreenControls::baseSize(const SceneObject& control) const {
    const ScenePlace* p = scenePlace(control);
    return p ? p->size : glm::vec2(0.0f);
}

void OnScreenControls::applyLayout() {
    recordScenePlaces();
    const glm::vec2 canvas = canvasSize();
    for (const ScenePlace& p : scenePlaces_) {
        auto* rt = p.object->getComponent<ui::RectTransform>();
        if (!rt) continue;
        // The default layout restores the recorded values themselves, so stretched or
        // edge-anchored controls behave just as the scene set them up. Once the layout names one
        // control or is mirrored, every recorded control is placed by its centre instead,
        // including those it does not name.
        if (layout_.isDefault()) {
            rt->anchorMin = p.anchorMin;
            rt->anchorMax = p.anchorMax;
            rt->pivot = p.pivot;
            rt->anchoredPosition = p.anchoredPosition;
            rt->sizeDelta = p.sizeDelta;
            continue;
        }
        // Clamped here as well as in setLayout, because a layout read from the store reaches this
        // point without passing through setLayout.
        const ControlPlace place = ControlsLayout::keptOnScreen(placeOf(*p.object), p.size, canvas);
        // Both anchors meet at the centre, so the control no longer stretches with its parent and
        // sizeDelta carries its whole scaled size.
        rt->anchorMin = rt->anchorMax = place.centre;
        rt->pivot = glm::vec2(0.5f);
        rt->anchoredPosition = glm::vec2(0.0f);
        rt->sizeDelta = p.size * place.scale;
    }
}

std::string OnScreenControls::storedLayoutKey() const {
    if (layoutKey.empty()) return {};
    // With layoutKey "drive", a 1920 by 1080 screen gives "drive_16:9", and the same screen
    // upright gives "drive_16:9p".
    return layoutKey + "_" + aspectBucket(ui::UiSettings::screenSize());
}

void OnScreenControls::readStoredLayout() {
    layoutBucket_ = aspectBucket(ui::UiSettings::screenSize());
    // Cleared first, so a shape with no usable stored layout falls back to the scene's places and
    // not to the previous shape's layout.
    layout_ = {};
    const std::string key = storedLayoutKey();
    if (!key.empty()) {
        const std::string text = store::PersistentStore::current().getString(key);
        std::string error;
        if (auto stored = ControlsLayout::parse(text, &error))
            layout_ = std::move(*stored);
        else if (!text.empty())
            Log::warning("stored layout " + key + " ignored: " + error);
    }
    applyLayout();
}

void OnScreenControls::setEditing(bool editing) {
    editing_ = editing;
    for (SceneObject* c : controlObjects()) {
        if (auto* b = c->getComponent<TouchButton>()) b->setEnabled(!editing);
        if (auto* w = c->getComponent<SteeringWheelControl>()) w->setEnabled(!editing);
    }
    // onUpdate skips followDevice while editing, so touch mode set here lasts for the whole
    // session and the widgets stay visible.
    if (editing) {
        touchMode_ = true;
        showWidgets();
    }
}

void OnScreenControls::mirror() {
    // placeOf and the membership test below both depend on the recorded scene places.
    recordScenePlaces();
    ControlsLayout l = layout_;
    l.mirrored = !l.mirrored;
    auto moveAcross = [&](const std::vector<SceneObject*>& group) {
        if (group.empty()) return;
        // The group's span reflects about the middle; its members keep their order in it.
        float lo = 1, hi = 0;
        for (SceneObject* c : group) {
            lo = std::min(lo, placeOf(*c).centre.x);
            hi = std::max(hi, placeOf(*c).centre.x);
        }
        // Pedals at 0.75 and 0.9 get a shift of -0.65 and land at 0.1 and 0.25: the span is
        // reflected and the order kept. For a single control at x this comes to 1 - x.
        const float shift = 1 - lo - hi;
        for (SceneObject* c : group) {
            ControlPlace p = placeOf(*c);
            p.centre.x += shift;
            // Written to the copy while placeOf goes on reading layout_, so the groups do not
            // affect one another. Mirroring twice clears the flag but leaves the entries, so the
            // layout is then not the default one.
            l.places[c->name()] = p;
        }
    };
    if (SceneObject* w = wheelWidget.get()) moveAcross({w});
    for (const Ref<SceneObject>* group : {&buttonWidgets, &pedalWidgets}) {
        std::vector<SceneObject*> members;
        if (SceneObject* g = group->get())
            for (size_t i = 0; i < g->childCount(); ++i)
                if (scenePlace(*g->child(i))) members.push_back(g->child(i));
        moveAcross(members);
    }
    setLayout(std::move(l));
}

void OnScreenControls::setLayout(ControlsLayout layout, bool keep) {
    recordScenePlaces();
    const glm::vec2 canvas = canvasSize();
    // Clamping the entries themselves means placeOf later reports where a control really sits.
    // Names that match no recorded control are kept unchanged.
    for (auto& [name, place] : layout.places)
        for (const ScenePlace& p : scenePlaces_)
            if (p.object->name() == name)
                place = ControlsLayout::keptOnScreen(place, p.size, canvas);
    layout_ = std::move(layout);
    applyLayout();
    if (const std::string key = storedLayoutKey(); keep && !key.empty())
        store::PersistentStore::current().setString(key, layout_.isDefault() ? "" : layout_.text());
}

void OnScreenControls::onUpdate() {
    // The shape is worked out again only when the screen's size changes.
    if (const glm::vec2 screen = ui::UiSettings::screenSize(); screen != layoutScreen_) {
        layoutScreen_ = screen;
        // layoutBucket_ starts empty, so the first screen size seen loads the stored layout. Going
        // from 1920 by 1080 to 1280 by 720 keeps the shape, and with it the layout in use.
        if (layoutBucket_ != aspectBucket(screen)) readStoredLayout();
    }
    // Skipped while editing, or the keys that move a control would hide the widgets.
    if (!editing_) followDevice();
    showWidgets();
    if (editing_) return;
    if (!car) return;
    const input::Input& in = input::Input::current();
    const KitSettings& kit = KitSettings::get();
    float steer = 0;
    if (kit.steeringWheel)
        steer = clampUnit(in.axis(wheelAxis));
    else if (kit.accelerometer)
        steer = clampUnit(in.axis(tiltAxis));
    else
        steer = (in.button(rightButton) ? 1.0f : 0.0f) - (in.button(leftButton) ? 1.0f : 0.0f);
    // The sum is clamped again: 0.8 from the wheel plus 0.5 from Horizontal steers at 1. Both
    // arrow buttons held together cancel out.
    car->steer = clampUnit(steer + finiteOrZero(in.axis("Horizontal")));

    // The gas button wins over the brake button, as one thumb on each does.
    const float pedal = in.button(gasButton) ? 1.0f : (in.button(brakeButton) ? -1.0f : 0.0f);
    const float drive = clampUnit(pedal + finiteOrZero(in.axis("Vertical")));
    const bool rollingForward = car->speedKmh() > 1.0f;
    // A drive of -0.6 at 30 km/h becomes brake 0.6 with no throttle; at 1 km/h or below it becomes
    // throttle -0.6, which reverses. The small threshold lets a car that is barely creeping count
    // as stopped.
    if (drive < 0 && rollingForward) {
        car->throttle = 0;
        car->brake = -drive;
    } else {
        car->throttle = drive;
        car->brake = 0;
    }
}

}  // namespace platform::vehicle
