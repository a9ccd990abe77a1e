/*
 * Moves an interface item with the pointer and settles at the end of the drag whether it stays.
 * The begin step records the starting point and turns the item's raycast blocking off, each drag
 * step adds the pointer's delta, and the end step reads thisok, which the target must have set by
 * then.
 */
#include "DrageItems.h"

#include "platform/animation/Animator.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::ui::RectTransform;

namespace {

void setPlay(platform::SceneObject* object, bool on) {
    if (!object) return;
    if (auto* animator = object->getComponent<platform::Animator>()) animator->SetBool("Play", on);
}

}  // namespace

void DrageItems::describe(platform::Schema<DrageItems>& s) {
    s.field("canvs", &DrageItems::canvs)
        .field("rectTrans", &DrageItems::rectTrans)
        .field("startpotion", &DrageItems::startpotion)
        .field("thisok", &DrageItems::thisok)
        .field("drag", &DrageItems::drag)
        .field("drop", &DrageItems::drop)
        .field("cGroup", &DrageItems::cGroup);
}

void DrageItems::onCreate() {
    rectTrans = object().getComponent<RectTransform>();
    cGroup = object().getComponent<platform::ui::CanvasGroup>();
}

void DrageItems::onStart() {
    // An item whose object has another name does not start its animation here.
    if (object().name() == "0") setPlay(&object(), true);
}

void DrageItems::onBeginDrag(const platform::ui::PointerEvent&) {
    setPlay(&object(), false);
    setPlay(drop.get(), true);
    if (rectTrans) startpotion = glm::vec3(rectTrans->worldRect().center(), 0.0f);
    // So the pointer reaches the drop target beneath the item.
    if (cGroup) cGroup->blocksRaycasts = false;
}

void DrageItems::onDrag(const platform::ui::PointerEvent& e) {
    // Dividing by the canvas scale keeps the item level with the pointer: at a scale factor of 2,
    // a delta of 10 moves it by 5.
    if (rectTrans && canvs) rectTrans->anchoredPosition += e.delta / canvs->scaleFactor();
}

void DrageItems::onEndDrag(const platform::ui::PointerEvent&) {
    if (thisok)
        setEnabled(false);
    else
        snapBack();
    // Done on both paths, so the item can be hit by raycasts again.
    if (cGroup) cGroup->blocksRaycasts = true;
}

void DrageItems::snapBack() {
    if (rectTrans) {
        // The anchored position moves the middle by the parent's scale.
        glm::vec2 parentScale{1.0f};
        if (auto* parent = object().parent())
            parentScale = RectTransform::placementOf(*parent).toCanvas.scale;
        // At a parent scale of 2, a middle that is 30 units off adds 15 to the anchored position.
        const glm::vec2 off = glm::vec2(startpotion) - rectTrans->worldRect().center();
        rectTrans->anchoredPosition += off / parentScale;
    }
    setPlay(&object(), true);
    setPlay(drop.get(), false);
}

}  // namespace game
