#include "SaveNotice.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

namespace {
// Above the ad overlay (30000): the consent dialog of a first run must not hide it.
constexpr int kSortOrder = 31000;
}  // namespace

SaveNotice::SaveNotice(platform::Runtime& runtime, const platform::store::PersistentStore& store)
    : runtime_(runtime), store_(store) {
    runtime_.addSystem(*this);
}

SaveNotice::~SaveNotice() {
    runtime_.removeSystem(*this);
    if (platform::SceneObject* o = notice_.get()) runtime_.destroy(*o);
}

void SaveNotice::onUpdate() {
    const bool blocked = store_.savingBlocked();
    if (blocked && !blocked_) show();
    blocked_ = blocked;
    platform::SceneObject* o = notice_.get();
    if (o && runtime_.time().unscaledTime() >= hideAt_) {
        runtime_.destroy(*o);
        notice_.reset();
    }
}

void SaveNotice::show() {
    hideAt_ = runtime_.time().unscaledTime() + kSeconds;
    if (notice_.get()) return;
    namespace ui = platform::ui;
    platform::SceneObject& root = runtime_.createObject("SaveNotice");
    root.addComponent<ui::Canvas>().sortOrder = kSortOrder;
    runtime_.dontDestroyOnLoad(root);

    // Clicks pass through: the game goes on under it.
    platform::SceneObject& panel = root.createChild("Panel");
    auto& rt = panel.addComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0};
    rt.anchoredPosition = {0, 40};
    rt.sizeDelta = {640, 64};
    auto& back = panel.addComponent<ui::Image>();
    back.color = {0.1f, 0.1f, 0.12f, 0.85f};
    back.raycastTarget = false;
    platform::SceneObject& label = panel.createChild("Text");
    auto& lrt = label.addComponent<ui::RectTransform>();
    lrt.anchorMin = {0, 0};
    lrt.anchorMax = {1, 1};
    lrt.sizeDelta = {0, 0};
    auto& t = label.addComponent<ui::Text>();
    t.text = kText;
    t.fontSize = 28;
    t.alignment = ui::TextAlignment::MiddleCenter;
    t.color = {1, 0.85f, 0.4f, 1};
    t.raycastTarget = false;
    notice_.reset(&root);
}

}  // namespace app
