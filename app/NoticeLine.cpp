/*
 * Builds the canvas, panel and label on show() when no line is up; while one is up, show() only
 * swaps its text and deadline. No timer is started, so update() has to keep running for an expired
 * line to be taken down.
 */
#include "NoticeLine.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

namespace {
// Above the ad overlay (30000): the consent dialog of a first run must not hide it.
constexpr int kSortOrder = 31000;
}  // namespace

NoticeLine::NoticeLine(platform::Runtime& runtime, std::string name, Place place)
    : runtime_(runtime), name_(std::move(name)), place_(place) {}

// Takes a line still on screen along; the null test covers one never shown or already expired.
NoticeLine::~NoticeLine() {
    if (platform::SceneObject* o = notice_.get()) runtime_.destroy(*o);
}

void NoticeLine::update() {
    platform::SceneObject* o = notice_.get();
    if (o && runtime_.time().unscaledTime() >= hideAt_) {
        runtime_.destroy(*o);
        notice_.reset();
    }
}

void NoticeLine::show(const std::string& text, double seconds) {
    // Set before the branch, so a replaced text gets its full time too: shown at 10 and replaced
    // at 13, five seconds each, it goes at 18, not 15.
    hideAt_ = runtime_.time().unscaledTime() + seconds;
    if (platform::SceneObject* shown = notice_.get()) {
        if (auto* label = shown->getComponentInChildren<platform::ui::Text>()) label->setText(text);
        return;
    }
    namespace ui = platform::ui;
    platform::SceneObject& root = runtime_.createObject(name_);
    root.addComponent<ui::Canvas>().sortOrder = kSortOrder;
    runtime_.dontDestroyOnLoad(root);

    platform::SceneObject& panel = root.createChild("Panel");
    auto& rt = panel.addComponent<ui::RectTransform>();
    const float edge = place_.top ? 1.0f : 0.0f;
    // Anchors and pivot share one edge, so the offset runs from that edge to the panel's near
    // side, negated at the top to point down.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, edge};
    rt.anchoredPosition = {0, place_.top ? -place_.fromEdge : place_.fromEdge};
    rt.sizeDelta = place_.size;
    auto& back = panel.addComponent<ui::Image>();
    back.color = {0.1f, 0.1f, 0.12f, 0.85f};
    back.raycastTarget = false;
    platform::SceneObject& label = panel.createChild("Text");
    auto& lrt = label.addComponent<ui::RectTransform>();
    lrt.anchorMin = {0, 0};
    lrt.anchorMax = {1, 1};
    lrt.sizeDelta = {0, 0};
    auto& t = label.addComponent<ui::Text>();
    t.text = text;
    t.fontSize = place_.fontSize;
    t.alignment = ui::TextAlignment::MiddleCenter;
    t.color = {1, 0.85f, 0.4f, 1};
    t.raycastTarget = false;
    notice_.reset(&root);
}

}  // namespace app
