/*
 * Implements the second video network on top of the SDK's simulated one. The public overloads wrap
 * the listener in a ListenerRef and pass it to doInitialize(), doLoad() or doShow(), which log the
 * call, settle the outcome on the spot and post the news through postTo(). A placement must be
 * loaded after initialization has completed, and a show uses that load up. Closures handed to the
 * network check alive_ before touching this object, and forget counts silence plain-pointer
 * listeners.
 */
#include "VideoNetwork.h"

#include "AdSdk.h"
#include "SimulatedNetwork.h"

namespace platform::ads {

VideoNetwork::VideoNetwork(AdSdk& sdk) : network_(sdk.network()) {}

VideoNetwork::VideoNetwork(Idle) : CurrentInstance(Unlisted{}), network_(AdSdk::idle().network()) {}

// Releasing alive_ is what silences the events and panel callbacks the longer-lived network still
// holds.
VideoNetwork::~VideoNetwork() = default;

VideoNetwork& VideoNetwork::current() {
    if (VideoNetwork* video = currentOrNull()) return *video;
    // Built the first time no live instance exists, then shared by all later callers in that
    // state.
    static VideoNetwork none{Idle{}};
    return none;
}

bool VideoNetwork::isSupported() const {
    return network_.settings().videoSupported;
}

int VideoNetwork::forgetCount(const void* address) const {
    auto it = forgotten_.find(address);
    return it == forgotten_.end() ? 0 : it->second;
}

void VideoNetwork::forgetListener(const void* listener) {
    // A counter rather than a flag, because an address can be used again. A call made at count 0
    // is dropped once the count is 1, while a call made after that captures 1 and still arrives.
    if (listener) ++forgotten_[listener];
}

template <class L, class F>
void VideoNetwork::postTo(ListenerRef<L> listener, F call, bool withLatency, int forgets) {
    const void* address = listener.address();
    // Taken when posting, so forgetting the listener between now and delivery makes the counts
    // differ.
    if (forgets < 0) forgets = forgetCount(address);
    network_.post(
        [this, alive = std::weak_ptr<char>(alive_), listener, call = std::move(call), address,
         forgets] {
            // Has to come first: the next test reads forgotten_ through `this`.
            if (alive.expired()) return;
            // The address is null for a listener given as a shared_ptr, which has no forget count;
            // its weak_ptr alone decides.
            if (address && forgetCount(address) != forgets) return;
            if (L* l = listener.get()) call(*l);
        },
        withLatency);
}

void VideoNetwork::initialize(std::string gameId, bool testMode,
                              VideoInitializationListener* listener) {
    doInitialize(std::move(gameId), testMode, InitRef(listener));
}

void VideoNetwork::initialize(std::string gameId, bool testMode,
                              const std::shared_ptr<VideoInitializationListener>& listener) {
    doInitialize(std::move(gameId), testMode, InitRef(listener));
}

void VideoNetwork::load(std::string placementId, VideoLoadListener* listener) {
    doLoad(std::move(placementId), LoadRef(listener));
}

void VideoNetwork::load(std::string placementId,
                        const std::shared_ptr<VideoLoadListener>& listener) {
    doLoad(std::move(placementId), LoadRef(listener));
}

void VideoNetwork::show(std::string placementId, VideoShowListener* listener) {
    doShow(std::move(placementId), ShowRef(listener));
}

void VideoNetwork::show(std::string placementId,
                        const std::shared_ptr<VideoShowListener>& listener) {
    doShow(std::move(placementId), ShowRef(listener));
}

bool VideoNetwork::isLoaded(std::string_view placementId) const {
    return loaded_.find(placementId) != loaded_.end();
}

void VideoNetwork::doInitialize(std::string gameId, bool testMode, InitRef listener) {
    network_.calls().record("video.initialize", gameId);
    if (initialized_) {
        // A repeated call only reports success again: its game id and test mode are ignored, and
        // it waits for frames but not for the latency in seconds.
        postTo(listener, [](VideoInitializationListener& l) { l.onInitializationComplete(); });
        return;
    }
    // The first matching reason wins, so an empty id is reported as such even when offline.
    std::optional<std::pair<VideoInitializationError, std::string>> error;
    if (gameId.empty())
        error = {VideoInitializationError::InvalidArgument, "The game id is empty"};
    else if (network_.settings().videoInitializationFails)
        error = {VideoInitializationError::Internal, "The video network could not start"};
    else if (network_.failsOffline())
        error = {VideoInitializationError::NoConnection, "No network connection"};
    // A failure changes no state, so the game may simply call initialize() again.
    if (error) {
        postTo(
            listener,
            [error](VideoInitializationListener& l) {
                l.onInitializationFailed(error->first, error->second);
            },
            true);
        return;
    }
    // The state changes whether or not the listener is still there to hear it.
    network_.post(
        [this, alive = std::weak_ptr<char>(alive_), gameId, testMode] {
            if (alive.expired()) return;
            // Until this event runs the network counts as not initialised, so a load() made right
            // after initialize() fails with NotInitialized.
            initialized_ = true;
            testMode_ = testMode;
            gameId_ = gameId;
        },
        true);
    // Posted after the state change with the same latency, so isInitialized() is already true
    // inside the callback.
    postTo(
        listener, [](VideoInitializationListener& l) { l.onInitializationComplete(); }, true);
}

void VideoNetwork::doLoad(std::string placementId, LoadRef listener) {
    network_.calls().record("video.load", placementId);
    // Settled now and only reported later: going offline after this call does not change the
    // result. The fill decision is last in the chain, so a load refused for another reason uses up
    // no seeded draw.
    std::optional<std::pair<VideoLoadError, std::string>> error;
    if (!initialized_)
        error = {VideoLoadError::NotInitialized, "The video network is not initialised"};
    else if (placementId.empty())
        error = {VideoLoadError::InvalidArgument, "The placement id is empty"};
    else if (network_.failsOffline())
        error = {VideoLoadError::NoConnection, "No network connection"};
    else if (!network_.decideFill(AdFormat::Video, placementId, testMode_))
        error = {VideoLoadError::NoFill, "No video to show for " + placementId};
    if (!error) {
        network_.post(
            [this, alive = std::weak_ptr<char>(alive_), placementId] {
                // Queued ahead of the listener's event, so isLoaded() already holds inside
                // onVideoLoaded(). This is a set: loading a placement twice still gives one
                // showing.
                if (!alive.expired()) loaded_.insert(placementId);
            },
            true);
    }
    postTo(
        listener,
        [placementId, error](VideoLoadListener& l) {
            if (error)
                l.onVideoFailedToLoad(placementId, error->first, error->second);
            else
                l.onVideoLoaded(placementId);
        },
        true);
}

void VideoNetwork::doShow(std::string placementId, ShowRef listener) {
    network_.calls().record("video.show", placementId);
    std::optional<std::pair<VideoShowError, std::string>> error;
    if (!initialized_)
        error = {VideoShowError::NotInitialized, "The video network is not initialised"};
    else if (placementId.empty())
        error = {VideoShowError::InvalidArgument, "The placement id is empty"};
    else if (!isLoaded(placementId))
        error = {VideoShowError::NotReady, "No video loaded for " + placementId};
    else if (network_.isShowingFullScreen())
        error = {VideoShowError::AlreadyShowing, "Another ad is on screen"};
    else if (network_.decideShowFailure()) {
        // A video that fails to play is used up and needs a new load. The refusals above leave a
        // loaded video in place, so the same show can be tried again later.
        loaded_.erase(placementId);
        error = {VideoShowError::Internal, "The video failed to play"};
    }
    if (error) {
        // Reported without the latency in seconds, unlike a failed load.
        postTo(listener, [placementId, error](VideoShowListener& l) {
            l.onVideoShowFailure(placementId, error->first, error->second);
        });
        return;
    }
    // Used up as the show starts, so a video that is skipped has to be loaded again too.
    loaded_.erase(placementId);
    SimulatedNetwork::Presentation p;
    p.format = AdFormat::Video;
    p.adUnit = placementId;
    // Makes the network track whether the countdown was finished, and lets its early-close setting
    // apply. No onReward is needed: the result arrives through onClosed.
    p.rewarded = true;
    const std::weak_ptr<char> alive = alive_;
    // Taken at show time and passed on to the click and completion calls. If those read the count
    // when they happen, a listener forgotten during the video would match its new count and still
    // be called.
    const int forgets = forgetCount(listener.address());
    p.onClick = [this, alive, listener, placementId, forgets] {
        if (alive.expired()) return;
        postTo(
            listener, [placementId](VideoShowListener& l) { l.onVideoShowClick(placementId); },
            false, forgets);
    };
    p.onClosed = [this, alive, listener, placementId, forgets](bool watched) {
        // The panel belongs to the network and can close after this object is gone.
        if (alive.expired()) return;
        const auto state =
            watched ? VideoCompletionState::Completed : VideoCompletionState::Skipped;
        postTo(
            listener,
            [placementId, state](VideoShowListener& l) {
                l.onVideoShowComplete(placementId, state);
            },
            false, forgets);
    };
    // Nothing since the isShowingFullScreen() check has put up a panel, so the screen is still
    // free here.
    network_.present(std::move(p));
    // Queued before the panel can be clicked or closed, which puts the start ahead of those events
    // in the queue.
    postTo(listener, [placementId](VideoShowListener& l) { l.onVideoShowStart(placementId); });
}

}  // namespace platform::ads
