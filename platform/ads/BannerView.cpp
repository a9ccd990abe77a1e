/*
 * Runs a banner from load request to on-screen panel. A load settles its outcome at once but
 * queues the result, which comes back through finishLoad to make the panel and run the handlers.
 * Visibility is worked out from three flags plus the panel, so show, hide and a finished load may
 * come in whichever order and refreshPanel still reaches the right state. Destruction is final and
 * silences a load still on its way.
 */
#include "BannerView.h"

#include "AdPanels.h"
#include "AdSdk.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace platform::ads {

namespace {

// Gives the point used as both anchor and pivot, with x running left to right and y bottom to top:
// TopLeft is {0, 1}, Bottom is {0.5, 0}.
glm::vec2 corner(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enum, which lands top right.
    return {1, 1};
}

}  // namespace

BannerView::BannerView(std::string adUnit, AdSize size, AdPosition position, int number)
    : adUnit_(std::move(adUnit)), size_(size), position_(position), number_(number) {}

BannerView::~BannerView() {
    // The view goes with its last holder; the runtime may have taken the panel already.
    if (SceneObject* p = panel_.get())
        if (Runtime* r = p->runtime()) r->destroy(*p);
}

std::string BannerView::panelPath() const {
    return "AdOverlay/Banners/Banner" + std::to_string(number_);
}

bool BannerView::isVisible() const {
    return !destroyed_ && loaded_ && wantVisible_ && panel_.get() != nullptr;
}

void BannerView::load(const AdRequest&) {
    if (destroyed_) return;
    auto& net = AdSdk::current().network();
    net.calls().record("banner.load", adUnit_);
    // Held weakly, so a queued result does not keep alive a banner its holders have let go.
    std::weak_ptr<BannerView> self = weak_from_this();
    if (self.expired()) {
        Log::error("Ads: banner '" + adUnit_ + "' is not held by a shared_ptr; it cannot load");
        return;
    }
    std::optional<AdError> error;
    if (adUnit_.empty())
        error = AdError{AdErrorCode::InvalidRequest, "The ad unit is empty"};
    else if (net.failsOffline())
        error = AdError{AdErrorCode::Network, "No network connection"};
    else if (!net.decideFill(AdFormat::Banner, adUnit_))
        error = AdError{AdErrorCode::NoFill, "No ad to show for " + adUnit_};
    loading_ = true;
    // Marks this load as the newest. Two quick loads get 1 and 2; the first result arrives with 1
    // while generation_ is 2 and is dropped, so only the second raises an event.
    const int generation = ++generation_;
    net.post(
        [self, error, generation] {
            if (auto b = self.lock()) b->finishLoad(error, generation);
        },
        true);
}

void BannerView::finishLoad(std::optional<AdError> error, int generation) {
    if (destroyed_ || generation != generation_) return;
    loading_ = false;
    if (error) {
        // A banner already up keeps its last ad.
        auto handlers = failedHandlers_;
        // Runs over a copy, because a handler may subscribe, unsubscribe or destroy the banner and
        // so change the map.
        for (auto& [id, h] : handlers)
            if (h) h(*error);
        return;
    }
    loaded_ = true;
    // Must come before refreshPanel, which does nothing without a panel. A reload finds the panel
    // in place and keeps it.
    if (!panel_) makePanel();
    refreshPanel();
    auto handlers = loadedHandlers_;
    for (auto& [id, h] : handlers)
        if (h) h();
}

void BannerView::show() {
    if (destroyed_) return;
    AdSdk::current().network().calls().record("banner.show", adUnit_);
    wantVisible_ = true;
    refreshPanel();
}

void BannerView::hide() {
    if (destroyed_) return;
    AdSdk::current().network().calls().record("banner.hide", adUnit_);
    wantVisible_ = false;
    refreshPanel();
}

void BannerView::destroy() {
    if (destroyed_) return;
    AdSdk::current().network().calls().record("banner.destroy", adUnit_);
    destroyed_ = true;
    loaded_ = false;
    if (SceneObject* p = panel_.get())
        if (Runtime* r = p->runtime()) r->destroy(*p);
    panel_.reset();
    loadedHandlers_.clear();
    failedHandlers_.clear();
}

int BannerView::subscribeLoaded(std::function<void()> handler) {
    loadedHandlers_[nextId_] = std::move(handler);
    // Both handler maps draw ids from this one counter, so an id is in one map at most and
    // unsubscribe can erase it from both.
    return nextId_++;
}

int BannerView::subscribeLoadFailed(std::function<void(const AdError&)> handler) {
    failedHandlers_[nextId_] = std::move(handler);
    return nextId_++;
}

void BannerView::unsubscribe(int id) {
    loadedHandlers_.erase(id);
    failedHandlers_.erase(id);
}

void BannerView::refreshPanel() {
    if (SceneObject* p = panel_.get()) p->setActive(isVisible());
}

void BannerView::makePanel() {
    auto& net = AdSdk::current().network();
    SceneObject& p = net.bannerLayer().createChild("Banner" + std::to_string(number_));
    // Stays inactive while it is built; finishLoad then switches it on if show() was called.
    p.setActive(false);
    auto& rt = p.addComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = corner(position_);
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = {static_cast<float>(size_.width), static_cast<float>(size_.height)};
    AdPanels::banner(p, size_, net.nextCreative(AdFormat::Banner), net.settings().creatives.button);
    panel_.reset(&p);
}

}  // namespace platform::ads
