#pragma once

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace game {

// An interface item the player drags onto a drop target. It goes back to where the drag began
// unless the target accepted it (set thisok) by the time the drag ends; then it stays where it
// was dropped and takes no more drags. Its animator's "Play" and the target's show which of the
// two invites the player.
class DrageItems : public platform::Component, public platform::ui::PointerHandler {
public:
    platform::Ref<platform::ui::Canvas> canvs;
    platform::Ref<platform::ui::RectTransform> rectTrans;  // own, taken when created
    glm::vec3 startpotion{0.0f};  // where the drag began: the rect's middle in canvas units
    bool thisok = false;          // set by the drop target that accepts the item
    platform::Ref<platform::SceneObject> drag;
    platform::Ref<platform::SceneObject> drop;
    platform::Ref<platform::ui::CanvasGroup> cGroup;  // own, taken when created

    static void describe(platform::Schema<DrageItems>& s);

    void onCreate() override;
    void onStart() override;

    unsigned pointerEvents() const override {
        return platform::ui::kPointerDown | platform::ui::kAnyDrag;
    }
    void onPointerDown(const platform::ui::PointerEvent&) override {}
    void onBeginDrag(const platform::ui::PointerEvent& e) override;
    void onDrag(const platform::ui::PointerEvent& e) override;
    void onEndDrag(const platform::ui::PointerEvent& e) override;

    // Back to startpotion, inviting the player again and the target no more: a drop that was
    // not accepted, or a target handing the item back.
    void snapBack();
};

}  // namespace game
