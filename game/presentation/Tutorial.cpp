/*
 * Walks the player through numbered steps with two routines that take turns. stepRoutine shows the
 * step at counter and, after its delays, the OK button; chaloOk starts confirmRoutine, which
 * advances counter and starts stepRoutine again, or ends the tutorial after the last step.
 * skipTout ends it from whatever step is current. Both endings go through handOver, and counter
 * selects the step object as well as both button markers.
 */
#include "Tutorial.h"

#include "game/state/Keys.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace game {

using platform::Seconds;
using platform::ui::RectTransform;

void Tutorial::describe(platform::Schema<Tutorial>& s) {
    s.field("OkButton", &Tutorial::OkButton)
        .field("skipBtn", &Tutorial::skipBtn)
        .field("OnObjects", &Tutorial::OnObjects)
        .field("counter", &Tutorial::counter)
        .field("btnPos", &Tutorial::btnPos)
        .field("skippos", &Tutorial::skippos)
        .op("chaloOk", &Tutorial::chaloOk)
        .op("skipTout", &Tutorial::skipTout);
}

namespace {

platform::SceneObject* entry(const std::vector<platform::Ref<platform::SceneObject>>& list,
                             int index) {
    // An index outside the list or an empty entry gives null, which placeAt and setShow accept, so
    // a step without a marker leaves its button where it was.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].get() : nullptr;
}

// Puts an object where a marker is: on a canvas the centre of its rect on the marker's, in the
// world its position on the marker's.
void placeAt(platform::SceneObject* item, const platform::SceneObject* marker) {
    if (!item || !marker) return;
    const auto there = RectTransform::placementOf(*marker);
    const auto here = RectTransform::placementOf(*item);
    if (there.canvas && here.canvas) {
        const glm::vec2 by = there.worldRect().center() - here.worldRect().center();
        // The distance is in canvas units while localPosition is in the parent's, hence the
        // division: 30 canvas units under a parent scaled 1.5 become 20.
        const glm::vec2 parentScale =
            item->parent() ? RectTransform::placementOf(*item->parent()).toCanvas.scale
                           : glm::vec2(1.0f);
        auto& at = item->transform().localPosition;
        at += glm::vec3(by / parentScale, 0.0f);
        return;
    }
    item->transform().setPosition(marker->transform().position());
}

}  // namespace

void Tutorial::onStart() {
    GM = platform::Runtime::current().findObjectOfType<InstructionsHost>();
    // GM is a raw pointer that can't tell when its object is gone, so handOver tests this
    // reference first.
    gmAlive_ = dynamic_cast<platform::Component*>(GM);
    startRoutine(stepRoutine());
}

platform::SceneObject* Tutorial::stepObject() const {
    return entry(OnObjects, counter);
}

void Tutorial::setShow(bool shown) const {
    platform::SceneObject* step = stepObject();
    if (auto* animator = step ? step->getComponent<platform::Animator>() : nullptr)
        animator->SetBool("show", shown);
}

platform::Routine Tutorial::stepRoutine() {
    placeAt(skipBtn.get(), entry(skippos, counter));
    platform::setShown(skipBtn, true);
    if (platform::SceneObject* step = stepObject()) step->setActive(true);
    co_await Seconds{1.5f};
    setShow(true);
    co_await Seconds{2.1f};
    placeAt(OkButton.get(), entry(btnPos, counter));
    platform::setShown(OkButton, true);
}

void Tutorial::chaloOk() {
    // The OK button hides at once; a second call in the hand-over would skip a step.
    if (confirming_) return;
    startRoutine(confirmRoutine());
}

platform::Routine Tutorial::confirmRoutine() {
    confirming_ = true;
    platform::setShown(skipBtn, false);
    platform::setShown(OkButton, false);
    // The last step keeps its show state: with three steps, lastStep is true at counter 2.
    if (!lastStep()) setShow(false);
    co_await Seconds{1.0f};
    // Cleared before the next step begins, or chaloOk would ignore that step's OK button.
    confirming_ = false;
    if (!lastStep()) {
        ++counter;
        startRoutine(stepRoutine());
    } else {
        handOver();
    }
}

void Tutorial::skipTout() {
    platform::setShown(skipBtn, false);
    platform::setShown(OkButton, false);
    handOver();
}

void Tutorial::handOver() {
    state::set(state::kTutorialDone);
    if (gmAlive_) GM->LevelInstructions();
    object().setActive(false);
}

}  // namespace game
