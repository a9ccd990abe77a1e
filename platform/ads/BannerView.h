#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AdTypes.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"

namespace platform::ads {

// A banner: made by AdSdk::createBanner, held by the game as a shared_ptr. It shows nothing
// until it has loaded and been shown; then it is a panel of its size at its position showing
// the network's next creative (object AdOverlay/Banners/Banner<n>, the headline in its Label).
// show() and hide() change visibility at once; a hidden banner stays hidden after loading;
// destroy() removes the panel and makes every later call do nothing. It loads in the
// background: the panel appears (if shown) once the load completes, after latency.seconds.
//
// Calls made after the ad service has gone do nothing.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Use AdSdk::createBanner; a view made here directly is the same.
    BannerView(std::string adUnit, AdSize size, AdPosition position, int number);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& adUnit() const { return adUnit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // Loads (again). A failure (no fill, offline) raises the load-failed event; a success the
    // loaded event. Both arrive in a later frame.
    void load(const AdRequest& request);
    void show();
    void hide();
    void destroy();

    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    // Shown and loaded: the panel is on screen.
    bool isVisible() const;
    bool isDestroyed() const { return destroyed_; }
    // The panel, or null before it was made (first successful load) or after destroy.
    SceneObject* panel() const { return panel_.get(); }
    // "AdOverlay/Banners/Banner<n>".
    std::string panelPath() const;

    // Handlers run once per event, in a later frame; the id unsubscribes.
    int subscribeLoaded(std::function<void()> handler);
    int subscribeLoadFailed(std::function<void(const AdError&)> handler);
    void unsubscribe(int id);

private:
    void finishLoad(std::optional<AdError> error, int generation);
    void refreshPanel();
    void makePanel();

    std::string adUnit_;
    AdSize size_;
    AdPosition position_;
    int number_;
    bool wantVisible_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    bool destroyed_ = false;
    int generation_ = 0;
    Ref<SceneObject> panel_;
    int nextId_ = 1;
    std::map<int, std::function<void()>> loadedHandlers_;
    std::map<int, std::function<void(const AdError&)>> failedHandlers_;
};

}  // namespace platform::ads
