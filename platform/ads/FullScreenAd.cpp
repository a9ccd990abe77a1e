/*
 * Carries a full-screen ad through loading, showing and closing for the concrete ad types. Flags
 * record how far the ad has come: a successful load sets loaded_, an attempt that reaches the
 * screen or fails there sets used_, and destroyed_ ends everything. The network drives the
 * presentation and calls back on reward, click and close; those callbacks queue events rather than
 * run handlers directly. Queued events check destroyed_ on arrival, so one posted before destroy()
 * stays silent.
 */
#include "FullScreenAd.h"

#include "AdSdk.h"
#include "platform/runtime/Log.h"

namespace platform::ads {

namespace {

// Builds the call log name, such as "interstitial.show".
std::string callName(AdFormat format, std::string_view what) {
    return std::string(toString(format)) + "." + std::string(what);
}

template <class Map, class... Args>
void runAll(const Map& handlers, Args&&... args) {
    // A handler may subscribe or unsubscribe: run over a copy.
    auto copy = handlers;
    // The arguments are passed on as they are, not forwarded, so one handler cannot move a value
    // away from the next. A handler removed during the run is still called this time.
    for (auto& [id, h] : copy)
        if (h) h(args...);
}

}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnit)
    : format_(format), adUnit_(std::move(adUnit)) {}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::canShowAd() const {
    // An ad its service outlived cannot show on the idle one.
    return loaded_ && !used_ && !destroyed_ && !AdSdk::current().network().isIdle();
}

void FullScreenAd::destroy() {
    auto& net = AdSdk::current().network();
    net.calls().record(callName(format_, "destroy"), adUnit_);
    if (showing_) net.dismiss(format_, adUnit_);
    showing_ = false;
    // Stops events already in the queue, which clearing the maps alone would not do for a reward,
    // as its handler is not kept in them.
    destroyed_ = true;
    closed_.clear();
    showFailed_.clear();
    opened_.clear();
    clicked_.clear();
}

int FullScreenAd::subscribeClosed(std::function<void()> handler) {
    closed_[nextId_] = std::move(handler);
    // One counter serves the four maps, so unsubscribe can erase an id from all of them without
    // hitting another handler.
    return nextId_++;
}

int FullScreenAd::subscribeShowFailed(std::function<void(const AdError&)> handler) {
    showFailed_[nextId_] = std::move(handler);
    return nextId_++;
}

int FullScreenAd::subscribeOpened(std::function<void()> handler) {
    opened_[nextId_] = std::move(handler);
    return nextId_++;
}

int FullScreenAd::subscribeClicked(std::function<void()> handler) {
    clicked_[nextId_] = std::move(handler);
    return nextId_++;
}

void FullScreenAd::unsubscribe(int id) {
    closed_.erase(id);
    showFailed_.erase(id);
    opened_.erase(id);
    clicked_.erase(id);
}

void FullScreenAd::startLoad(std::shared_ptr<FullScreenAd> ad, LoadDone done) {
    auto& net = AdSdk::current().network();
    net.calls().record(callName(ad->format_, "load"), ad->adUnit_);
    std::optional<AdError> error;
    // Checked in this order so that the fill decision is asked for only when the unit has a name
    // and the network can be reached.
    if (ad->adUnit_.empty())
        error = AdError{AdErrorCode::InvalidRequest, "The ad unit is empty"};
    else if (net.failsOffline())
        error = AdError{AdErrorCode::Network, "No network connection"};
    else if (!net.decideFill(ad->format_, ad->adUnit_))
        error = AdError{AdErrorCode::NoFill, "No ad to show for " + ad->adUnit_};
    // The queued event owns the ad until it completes, so the caller need not hold it while it
    // loads.
    net.post(
        [ad = std::move(ad), done = std::move(done), error] {
            if (!done) return;
            if (error) {
                done(nullptr, error);
            } else {
                // Set before the completion runs, so the game can show the ad from inside it.
                ad->loaded_ = true;
                done(ad, std::nullopt);
            }
        },
        true);
}

void FullScreenAd::raiseShowFailed(AdError error) {
    Log::info("Ads: " + callName(format_, "show") + " of '" + adUnit_ +
              "' failed: " + error.message);
    // The event keeps the ad alive until it has run. An ad without a shared_ptr owner gets the log
    // line but no event.
    auto self = weak_from_this().lock();
    if (!self) return;
    AdSdk::current().network().post([self, error] {
        if (!self->destroyed_) runAll(self->showFailed_, error);
    });
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward) {
    auto& net = AdSdk::current().network();
    net.calls().record(callName(format_, "show"), adUnit_);
    if (destroyed_) return;
    if (!loaded_) return raiseShowFailed({AdErrorCode::NotReady, "The ad has not loaded"});
    if (used_) return raiseShowFailed({AdErrorCode::NotReady, "The ad was shown already"});
    // Leaves used_ unset, so the same ad can be shown once the screen is free.
    if (net.isShowingFullScreen())
        return raiseShowFailed({AdErrorCode::AlreadyShowing, "Another ad is on screen"});
    // Asked last, so an attempt already refused above does not draw on the show-failure decision.
    if (net.decideShowFailure()) {
        used_ = true;
        return raiseShowFailed({AdErrorCode::Internal, "The ad failed to show"});
    }

    // The presentation holds the ad while it is on screen; the events check it was not
    // destroyed by the time they arrive.
    auto self = weak_from_this().lock();
    if (!self) {
        Log::warning("Ads: a " + std::string(toString(format_)) +
                     " ad not held by a shared_ptr cannot be shown");
        return;
    }
    SimulatedNetwork::Presentation p;
    p.format = format_;
    p.adUnit = adUnit_;
    p.rewarded = static_cast<bool>(onReward);
    if (onReward) {
        // The reward is read from the settings when the ad is shown, not when it is earned.
        Reward reward{net.settings().rewardType, net.settings().rewardAmount};
        p.onReward = [self, onReward, reward, &net] {
            net.post([self, onReward, reward] {
                if (!self->destroyed_) onReward(reward);
            });
        };
    }
    p.onClosed = [self, &net](bool) {
        // Cleared at once while the event waits in the queue, so closed handlers already find
        // isShowing() false.
        self->showing_ = false;
        net.post([self] {
            if (!self->destroyed_) runAll(self->closed_);
        });
    };
    p.onClick = [self, &net] {
        net.post([self] {
            if (!self->destroyed_) runAll(self->clicked_);
        });
    };
    // Both flags are set before presenting. Set afterwards, showing_ would stay true if the
    // presentation closed before the call returned.
    used_ = true;
    showing_ = true;
    net.present(std::move(p));
    net.post([self] {
        if (!self->destroyed_) runAll(self->opened_);
    });
}

}  // namespace platform::ads
