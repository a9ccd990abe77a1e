/*
 * Moves a keyboard and controller focus among the widgets a pointer could click at this moment.
 * Each action gathers those targets afresh and then settles the focus on one of them, so a widget
 * that was destroyed, covered or made inert cannot be acted on. Focus that loses its widget falls
 * back through a short history, which brings it back to the old place when a popup closes. The
 * focus also has a visible flag: pointer movement hides it while its place is kept, and the first
 * direction or Tab press then shows it without moving it. Input arrives once per frame through
 * onInput.
 */
#include "FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "BackdropPanel.h"
#include "Button.h"
#include "Canvas.h"
#include "EventSystem.h"
#include "Slider.h"
#include "Toggle.h"
#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ui {

namespace {

using input::Input;
using input::Key;

constexpr size_t kHistory = 16;

glm::vec2 unit(NavDirection d) {
    switch (d) {
        case NavDirection::Left:
            return {-1, 0};
        case NavDirection::Right:
            return {1, 0};
        case NavDirection::Up:
            return {0, 1};
        case NavDirection::Down:
            return {0, -1};
    }
    return {0, 0};
}

// Top row first (y grows upwards), left to right inside a row. A widget is in a row when its
// centre lies within the height of the row's first, highest widget.
template <class T>
std::vector<size_t> readingOrder(const std::vector<T>& targets) {
    // Sorts indices rather than targets, so the result can be used with the caller's list.
    std::vector<size_t> byHeight(targets.size());
    std::iota(byHeight.begin(), byHeight.end(), size_t{0});
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](size_t a, size_t b) {
        return targets[a].rect.center().y > targets[b].rect.center().y;
    });
    std::vector<size_t> out;
    for (size_t i = 0; i < byHeight.size();) {
        const Rect& first = targets[byHeight[i]].rect;
        size_t end = i + 1;
        // Rows are measured against their first widget, not the previous one, so a slanting line
        // of widgets does not merge into one row. If the first spans y 80 to 120, a centre at 85
        // joins its row and one at 75 starts the next.
        while (end < byHeight.size() && targets[byHeight[end]].rect.center().y >= first.min.y)
            ++end;
        std::stable_sort(byHeight.begin() + static_cast<long>(i),
                         byHeight.begin() + static_cast<long>(end), [&](size_t a, size_t b) {
                             return targets[a].rect.center().x < targets[b].rect.center().x;
                         });
        out.insert(out.end(), byHeight.begin() + static_cast<long>(i),
                   byHeight.begin() + static_cast<long>(end));
        i = end;
    }
    return out;
}

// How far `to` lies from `from` going `d`, or infinity when it is not ahead. A widget in line
// (overlapping `from` across the direction) beats every one off to the side, so the focus keeps
// to its row or column; among those off to the side the gap across counts twice.
float distanceAhead(const Rect& from, const Rect& to, NavDirection d) {
    const glm::vec2 dir = unit(d);
    const float along = glm::dot(to.center() - from.center(), dir);
    // Also rules out widgets whose centre is practically level with this one, which would
    // otherwise count as ahead.
    if (along < 1.0f) return std::numeric_limits<float>::infinity();
    // Index of the axis across the direction: y for left and right, x for up and down.
    const int across = dir.x != 0 ? 1 : 0;
    const float gap =
        std::max({0.0f, to.min[across] - from.max[across], from.min[across] - to.max[across]});
    constexpr float kOffToTheSide = 1e6f;
    return gap > 0 ? kOffToTheSide + along + 2.0f * gap : along;
}

bool isVertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}

}  // namespace

FocusNavigator::FocusNavigator(Runtime& runtime, const EventSystem& events)
    : runtime_(&runtime), events_(&events) {
    // The runtime refers to this object until the destructor removes it, so the runtime must
    // outlive it.
    runtime.addSystem(*this);
}

FocusNavigator::~FocusNavigator() {
    runtime_->removeSystem(*this);
}

std::vector<FocusNavigator::Target> FocusNavigator::gather() const {
    std::vector<Target> out;
    size_t popupAt = 0;
    for (Canvas* canvas : Canvas::liveCanvases(*runtime_)) {
        const bool arrows = canvas->arrowNavigation;
        canvas->object().visit([&](SceneObject& o) {
            if (o.isDestroyed() || !o.activeInHierarchy()) return false;
            // Each active panel met moves the cut to the current end of the list. If five widgets
            // come before the last panel and two after it, the first five are erased below and the
            // focus stays among the two.
            if (o.getComponent<BackdropPanel>()) popupAt = out.size();
            for (size_t i = 0; i < o.componentCount(); ++i) {
                auto* widget = dynamic_cast<Selectable*>(&o.component(i));
                if (!widget || !widget->isInteractable()) continue;
                // Widgets that are covered, off the screen or let raycasts through at their centre
                // are left out, as a pointer could not click them there either.
                if (events_->reach(o).ok())
                    out.push_back({widget, RectTransform::placementOf(o).screenRect(), arrows});
                // One interactable widget per object is enough, whether or not it could be
                // reached.
                break;
            }
            return true;
        });
    }
    out.erase(out.begin(), out.begin() + static_cast<long>(popupAt));
    return out;
}

std::vector<Selectable*> FocusNavigator::targets() const {
    std::vector<Selectable*> out;
    for (const Target& t : gather()) out.push_back(t.widget);
    return out;
}

void FocusNavigator::remember(Selectable* widget) {
    if (!widget) return;
    // Dropping dead entries and an older copy of the widget keeps the history free of duplicates,
    // newest at the end. Past kHistory entries the oldest one goes.
    std::erase_if(history_, [&](const Ref<Selectable>& r) { return !r || r.get() == widget; });
    history_.emplace_back(widget);
    if (history_.size() > kHistory) history_.erase(history_.begin());
}

// Returns the index of the focused target, or -1 when there is none, and changes focused_ if it
// has to. Tried in turn are the current widget, the remembered ones from newest to oldest, and the
// first in reading order.
int FocusNavigator::settle(const std::vector<Target>& targets) {
    auto indexOf = [&](const Selectable* w) -> int {
        if (!w) return -1;
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i].widget == w) return static_cast<int>(i);
        return -1;
    };
    if (int i = indexOf(focused_.get()); i >= 0) return i;
    // Say A has the focus when a popup covers it: A is remembered and the popup's first widget
    // takes over. When the popup closes, its widget is no longer a target, and the search below
    // finds A again.
    remember(focused_.get());
    for (size_t h = history_.size(); h-- > 0;) {
        if (int i = indexOf(history_[h].get()); i >= 0) {
            focused_.reset(targets[static_cast<size_t>(i)].widget);
            history_.erase(history_.begin() + static_cast<long>(h));
            return i;
        }
    }
    if (targets.empty()) {
        focused_.reset();
        return -1;
    }
    const size_t first = readingOrder(targets).front();
    focused_.reset(targets[first].widget);
    return static_cast<int>(first);
}

Selectable* FocusNavigator::focused() {
    if (!visible_) return nullptr;
    // Settling first means the caller never gets a widget that has stopped being a target.
    settle(gather());
    return focused_.get();
}

// The widget is not checked here; if it cannot be reached, the next settle moves the focus on.
void FocusNavigator::select(Selectable& widget) {
    if (focused_.get() != &widget) remember(focused_.get());
    focused_.reset(&widget);
    visible_ = true;
}

// Returns true when the direction runs along the slider, so such a press changes the value and
// never moves the focus. Directions across it are left to move().
bool FocusNavigator::stepSlider(Selectable& widget, NavDirection d) {
    auto* slider = dynamic_cast<Slider*>(&widget);
    if (!slider) return false;
    const bool vertical = isVertical(slider->direction);
    if (vertical != (d == NavDirection::Up || d == NavDirection::Down)) return false;
    const bool reversed = slider->direction == SliderDirection::RightToLeft ||
                          slider->direction == SliderDirection::TopToBottom;
    // On a RightToLeft slider, Left is not a forward direction but reversed is true, so the two
    // differ and Left leads towards the end.
    const bool towardsEnd = (d == NavDirection::Right || d == NavDirection::Up) != reversed;
    const float range = std::abs(slider->maxValue - slider->minValue);
    // A whole-number range of 4 would round 0.4 down to a step of 0 and never move, hence the
    // minimum of 1.
    const float step = slider->wholeNumbers ? std::max(1.0f, std::round(range / 10)) : range / 10;
    // With minValue 10 and maxValue 0, going towards the end has to lower the value, so the sign
    // turns negative.
    const float sign = (slider->maxValue >= slider->minValue) == towardsEnd ? 1.0f : -1.0f;
    slider->setValue(slider->value + sign * step);
    return true;
}

void FocusNavigator::move(NavDirection direction) {
    const std::vector<Target> all = gather();
    const int at = settle(all);
    if (!visible_ || at < 0) {
        visible_ = true;
        return;
    }
    const Target& from = all[static_cast<size_t>(at)];
    if (stepSlider(*from.widget, direction)) return;
    // If nothing lies ahead, best stays infinite and the focus remains where it is. On a tie the
    // target gathered first wins.
    float best = std::numeric_limits<float>::infinity();
    for (const Target& t : all) {
        if (t.widget == from.widget) continue;
        const float d = distanceAhead(from.rect, t.rect, direction);
        if (d < best) {
            best = d;
            focused_.reset(t.widget);
        }
    }
}

void FocusNavigator::tab(bool backwards) {
    const std::vector<Target> all = gather();
    const int at = settle(all);
    if (!visible_ || at < 0) {
        visible_ = true;
        return;
    }
    const std::vector<size_t> order = readingOrder(all);
    const auto pos = static_cast<size_t>(
        std::find(order.begin(), order.end(), static_cast<size_t>(at)) - order.begin());
    const size_t n = order.size();
    // Adding n - 1 steps back without going below zero in unsigned arithmetic: with four targets,
    // from position 0 it gives 3 % 4 = 3, the last one.
    focused_.reset(all[order[(pos + (backwards ? n - 1 : 1)) % n]].widget);
}

// False tells onInput that the key was not used, so it stays available to the game; a focused
// slider ends up there.
bool FocusNavigator::submit() {
    if (!visible_) return false;
    const std::vector<Target> all = gather();
    const int at = settle(all);
    if (at < 0) return false;
    Selectable* widget = all[static_cast<size_t>(at)].widget;
    if (auto* button = dynamic_cast<Button*>(widget)) {
        button->click();
        return true;
    }
    if (auto* toggle = dynamic_cast<Toggle*>(widget)) {
        toggle->setIsOn(!toggle->isOn);
        return true;
    }
    return false;
}

bool FocusNavigator::cancel() {
    const std::vector<Target> all = gather();
    // Works with the focus hidden too. Going backwards finds the cancel button drawn last, and
    // gather() has already dropped those behind an open panel.
    for (size_t i = all.size(); i-- > 0;) {
        auto* button = dynamic_cast<Button*>(all[i].widget);
        if (button && button->cancel) {
            button->click();
            return true;
        }
    }
    return false;
}

void FocusNavigator::handleDirections(Input& in, float dt) {
    struct Way {
        NavDirection direction;
        Key pad, arrow;
        float stick;
    };
    const float x = in.axis(input::kLeftStickX), y = in.axis(input::kLeftStickY);
    const Way ways[] = {{NavDirection::Left, Key::PadLeft, Key::Left, -x},
                        {NavDirection::Right, Key::PadRight, Key::Right, x},
                        {NavDirection::Up, Key::PadUp, Key::Up, y},
                        {NavDirection::Down, Key::PadDown, Key::Down, -y}};
    int held = -1;
    bool pressedNow = false, byArrows = false;
    for (int i = 0; i < 4 && held < 0; ++i) {
        const Way& w = ways[i];
        // The d-pad is checked before the arrow and stick of the same direction, so it still moves
        // the focus where arrowNavigation is off.
        if (in.key(w.pad)) {
            held = i;
            pressedNow = in.keyDown(w.pad);
        } else if (in.key(w.arrow) || w.stick >= kStickThreshold) {
            held = i;
            byArrows = true;
            pressedNow = in.keyDown(w.arrow);
        }
    }
    if (held < 0) {
        // Forgetting the direction makes the next push of the stick count as new.
        heldDirection_ = -1;
        return;
    }
    // The stick gives no key-down event, so its first step comes from the change of direction.
    bool fire = pressedNow || held != heldDirection_;
    if (fire) {
        heldDirection_ = held;
        heldFor_ = 0;
        nextRepeat_ = repeatDelay;
    } else {
        heldFor_ += dt;
        if (heldFor_ >= nextRepeat_) {
            fire = true;
            // Adding to the due time, rather than restarting from now, keeps the pace even over
            // uneven frames. With a delay of 0.5 and an interval of 0.1, steps fall due at 0, 0.5,
            // 0.6 and 0.7 seconds, at most one per frame.
            nextRepeat_ += repeatInterval;
        }
    }
    if (!fire) return;
    if (byArrows) {
        // The arrows and the stick steer where the canvas says so: they leave the focus alone.
        const std::vector<Target> all = gather();
        const int at = settle(all);
        if (at < 0 || !all[static_cast<size_t>(at)].arrows) return;
    }
    move(ways[held].direction);
}

void FocusNavigator::onInput() {
    Input& in = Input::current();
    // Last frame's keys would press a second time what the game already acted on.
    if (!in.polledThisFrame()) {
        if (Input::hasCurrent() && !warnedOrder_) {
            Log::warning(
                "Keyboard focus: the event system was made before the input; it reads "
                "no keys");
            warnedOrder_ = true;
        }
        return;
    }
    // Comes before the keys, so a direction pressed in the same frame as a pointer movement shows
    // the focus again.
    if (in.pointerPosition() != lastPointer_) {
        lastPointer_ = in.pointerPosition();
        hide();
    }
    // Consumed only when a cancel button took it; otherwise the game can still read Escape.
    if (in.keyDown(Key::Escape) && cancel()) in.consumeKeyDown(Key::Escape);
    for (Key press : {Key::Return, Key::PadA})
        if (in.keyDown(press) && submit()) in.consumeKeyDown(press);
    if (in.keyDown(Key::Tab)) tab(in.key(Key::LeftShift) || in.key(Key::RightShift));
    // Unscaled time keeps held directions repeating in a menu that pauses the game at time scale
    // 0.
    handleDirections(in, runtime_->time().unscaledDeltaTime());
}

}  // namespace platform::ui
