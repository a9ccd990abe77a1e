/*
 * Turns the backend's event stream into one snapshot per frame that the query methods read.
 * onInput() drives it: key, pointer and touch states first shed what belonged to the last frame,
 * then the polled events are applied in order, and updateNamed() derives the named axes and
 * buttons from the resulting key states. Values set by name wait in fields of their own until that
 * last step, so those a backend reports count in the same frame, while those set by game code
 * after the snapshot count in the next.
 */
#include "Input.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {

// Lands exactly on the target once it is within a step, so it cannot overshoot: from 0.9 towards 1
// with step 0.3 gives 1. The step must not be negative.
float moveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// Runs before the frame's events. A release held back by release() takes effect here: a tap inside
// frame 1 reads held and down there, then not held and up in frame 2.
void Input::Edge::begin() {
    down = false;
    up = false;
    if (releasePending) {
        releasePending = false;
        held = false;
        up = true;
    }
}

void Input::Edge::press() {
    if (releasePending) {
        releasePending = false;  // pressed again within the frame: simply stays held
        return;
    }
    if (held) return;
    // Leaves up alone: a key let go and pressed again within one frame reports both up and down.
    held = true;
    down = true;
}

void Input::Edge::release() {
    if (!held || releasePending) return;
    if (down) {
        releasePending = true;  // a tap inside one frame still shows as held for that frame
        return;
    }
    held = false;
    up = true;
}

Input::Input(Runtime& runtime, InputBackend& backend, InputMap map)
    : runtime_(&runtime), backend_(&backend), map_(std::move(map)) {
    runtime.addSystem(*this);
}

Input::~Input() {
    // The idle instance has no runtime and was never added to one.
    if (runtime_) runtime_->removeSystem(*this);
}

Input& Input::current() {
    if (Input* i = currentOrNull()) return *i;
    // Setters called on this one store their values, but no snapshot ever folds them in, so its
    // axes and buttons keep reading 0 and false.
    static Input idle;
    return idle;
}

bool Input::hasCurrent() {
    return currentOrNull() != nullptr;
}

void Input::consumeKeyDown(Key key) {
    // Clears the edge only. The key stays held, so key() and the named buttons bound to it still
    // see it.
    if (auto i = static_cast<size_t>(key); key != Key::Unknown && i < kKeyCount)
        keys_[i].down = false;
}

bool Input::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.held; });
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.down; });
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    // The sum is clamped, not its parts: keys at 1 plus a direct 0.5 read 1, keys at 1 plus a
    // direct -0.5 read 0.5.
    return it == axes_.end() ? 0.0f : clampUnit(it->second.value + it->second.applied);
}

float Input::axisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : clampUnit(it->second.raw + it->second.applied);
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool Input::buttonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held && !it->second.was;
}

bool Input::buttonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && !it->second.held && it->second.was;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.try_emplace(std::string(name)).first;
    it->second.direct = std::isfinite(value) ? clampUnit(value) : 0.0f;
}

void Input::addAxisDelta(std::string_view name, float delta) {
    // A NaN or infinity is dropped here because it would spoil the whole frame's sum.
    if (std::isfinite(delta)) axes_.try_emplace(std::string(name)).first->second.delta += delta;
}

void Input::setButton(std::string_view name, bool held) {
    buttons_.try_emplace(std::string(name)).first->second.direct = held;
}

const Input::Edge& Input::pointerEdge(int button) const {
    static const Edge none;
    return button >= 0 ? edge(pointerButtons_, static_cast<size_t>(button)) : none;
}

const Touch* Input::findTouch(int64_t id) const {
    for (const auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::setMap(InputMap map) {
    // updateNamed() writes value and raw just for axes in the map, so what a dropped binding left
    // behind would otherwise stay for good. Direct values are kept, and buttons are worked out
    // anew at the next snapshot, where one that is no longer held reads as up.
    map_ = std::move(map);
    // Key-driven values of bindings that may be gone start again from rest.
    for (auto& [name, a] : axes_) a.value = a.raw = 0;
}

bool Input::anyHeld(const std::vector<Key>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [this](Key k) { return key(k); });
}

bool Input::polledThisFrame() const {
    return runtime_ && polledFrame_ == runtime_->time().frameCount();
}

void Input::onInput() {
    if (!backend_) return;
    polledFrame_ = runtime_->time().frameCount();
    for (auto& e : keys_) e.begin();
    for (auto& e : pointerButtons_) e.begin();
    beginTouches();
    events_.clear();
    backend_->poll(events_);
    for (const auto& e : events_) apply(e);
    // Must follow the events, since named axes and buttons read the key states these have just
    // changed.
    updateNamed(runtime_->time().unscaledDeltaTime());
}

// The order matters. Touches that ended last frame go first, so those marked as ended below are
// still listed for this frame; the held-back ends come after the reset to Stationary, which would
// overwrite them.
void Input::beginTouches() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    for (auto [id, phase] : pendingTouchEnds_)
        for (auto& t : touches_)
            if (t.id == id) t.phase = phase;
    pendingTouchEnds_.clear();
}

void Input::apply(const InputEvent& event) {
    if (auto* k = std::get_if<KeyEvent>(&event)) {
        auto i = static_cast<size_t>(k->key);
        if (k->key == Key::Unknown || i >= kKeyCount) return;
        k->pressed ? keys_[i].press() : keys_[i].release();
    } else if (auto* m = std::get_if<PointerMoveEvent>(&event)) {
        pointer_ = m->position;
    } else if (auto* b = std::get_if<PointerButtonEvent>(&event)) {
        pointer_ = b->position;
        if (b->button < 0 || b->button >= static_cast<int>(pointerButtons_.size())) return;
        Edge& e = pointerButtons_[static_cast<size_t>(b->button)];
        b->pressed ? e.press() : e.release();
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        applyTouch(*t);
    } else if (auto* a = std::get_if<AxisEvent>(&event)) {
        setAxis(a->name, a->value);
    } else if (auto* n = std::get_if<ButtonEvent>(&event)) {
        setButton(n->name, n->held);
    }
}

void Input::applyTouch(const TouchEvent& e) {
    auto pending = std::find_if(pendingTouchEnds_.begin(), pendingTouchEnds_.end(),
                                [&](const auto& p) { return p.first == e.id; });
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == e.id; });
    if (e.phase == TouchPhase::Began) {
        // A begin for a known id means its end was lost: start it over.
        if (pending != pendingTouchEnds_.end()) pendingTouchEnds_.erase(pending);
        if (it == touches_.end()) {
            touches_.push_back({e.id, TouchPhase::Began, e.position, glm::vec2(0.0f)});
        } else {
            *it = {e.id, TouchPhase::Began, e.position, glm::vec2(0.0f)};
        }
        return;
    }
    // Drops news of a touch that never began here or whose end is already waiting.
    if (it == touches_.end() || pending != pendingTouchEnds_.end()) return;
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
    // Adds up over the frame's events: moves from x 10 to 12 and then to 15 leave a delta of 5.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    if (e.phase == TouchPhase::Moved) {
        // A touch that moves in its first frame keeps Began, so code waiting for that phase does
        // not miss it.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
        // A touch that began this frame ends in the next, so its begin is seen.
        if (it->phase == TouchPhase::Began)
            pendingTouchEnds_.emplace_back(e.id, e.phase);
        else
            it->phase = e.phase;
    }
}

void Input::updateNamed(float dt) {
    for (auto& [name, a] : axes_) {
        const AxisBinding* b = map_.findAxis(name);
        // The binding's dead zone and scale shape the direct value alone; deltas are added as they
        // came, and cleared so that they count once.
        a.applied = (b ? b->shapeDirect(a.direct) : a.direct) + a.delta;
        a.delta = 0;
    }
    for (const auto& b : map_.axes()) {
        AxisState& a = axes_.try_emplace(b.name).first->second;
        // Opposite keys held together cancel out to 0.
        const float target =
            (anyHeld(b.positive) ? 1.0f : 0.0f) - (anyHeld(b.negative) ? 1.0f : 0.0f);
        a.raw = target;
        if (b.sensitivity <= 0) {
            a.value = target;
            continue;
        }
        // Snap drops the old direction at once. With value 0.6, target -1 and a step of 0.3, the
        // axis reads -0.3 this frame; without snap it would read 0.3.
        if (b.snap && target != 0 && a.value != 0 && (target > 0) != (a.value > 0)) a.value = 0;
        // Sensitivity is the speed towards a held key, gravity the speed back to rest. With
        // gravity at 0 or below, the value stays where it was when the keys were let go.
        a.value = target != 0 ? moveTowards(a.value, target, b.sensitivity * dt)
                              : moveTowards(a.value, 0, std::max(b.gravity, 0.0f) * dt);
    }
    for (const auto& b : map_.buttons()) buttons_.try_emplace(b.name);
    for (auto& [name, s] : buttons_) {
        // Has to be saved before held is replaced: buttonDown() and buttonUp() compare the two.
        s.was = s.held;
        const ButtonBinding* b = map_.findButton(name);
        s.held = s.direct || (b && anyHeld(b->keys));
    }
}

}  // namespace platform::input
