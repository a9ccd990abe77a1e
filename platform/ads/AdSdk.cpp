/*
 * Records the game's calls in the network's log and posts the work to the network's queue, so
 * handlers run later and not inside the call. An idle instance is the exception: its initialize
 * answers immediately. The consent service is built on the network member, which therefore has to
 * be declared before it.
 */
#include "AdSdk.h"

#include "platform/runtime/Runtime.h"

namespace platform::ads {

AdSdk::AdSdk(Runtime& runtime, AdNetworkSettings settings)
    : network_(runtime, std::move(settings)), consent_(network_) {}

AdSdk::~AdSdk() = default;

AdSdk::AdSdk(Unlisted u)
    : CurrentInstance(u), network_(SimulatedNetwork::Idle{}), consent_(network_) {}

AdSdk& AdSdk::current() {
    if (AdSdk* sdk = currentOrNull()) return *sdk;
    return idle();
}

AdSdk& AdSdk::idle() {
    static AdSdk none{Unlisted{}};
    return none;
}

void AdSdk::setRaiseEventsOnMainThread(bool value) {
    network_.calls().record("setOption.mainThreadEvents", value ? "true" : "false");
    mainThreadEvents_ = value;
}

int AdSdk::subscribeAppState(std::function<void(AppState)> handler) {
    network_.calls().record("appState.subscribe");
    appStateHandlers_[nextId_] = std::move(handler);
    return nextId_++;
}

void AdSdk::unsubscribeAppState(int id) {
    network_.calls().record("appState.unsubscribe");
    appStateHandlers_.erase(id);
}

void AdSdk::notifyAppState(AppState state) {
    network_.calls().record("appState.notify",
                            state == AppState::Foreground ? "foreground" : "background");
    appState_ = state;
    // The state is captured by value, so two quick notifications each deliver their own, though
    // appState() already gives the latest.
    network_.post([this, state] {
        // Handlers may unsubscribe themselves.
        auto handlers = appStateHandlers_;
        // The copy keeps iteration valid; the count check skips a handler that an earlier one has
        // just removed.
        for (auto& [id, h] : handlers)
            if (h && appStateHandlers_.count(id)) h(state);
    });
}

void AdSdk::initialize(std::function<void(const InitializationStatus&)> completion) {
    network_.calls().record("initialize");
    // Returns before posting, so initialized_ stays false.
    if (network_.isIdle()) {
        if (completion) completion(InitializationStatus{false, "No ad service is running"});
        return;
    }
    // The last argument is read at the call, not at delivery: a second call made before the first
    // completes still passes true.
    network_.post(
        [this, completion = std::move(completion)] {
            initialized_ = true;
            if (completion) completion(InitializationStatus{true, "Simulated network ready"});
        },
        !initialized_);
}

void AdSdk::runInNextFrame(std::function<void()> action) {
    network_.post(std::move(action));
}

std::shared_ptr<BannerView> AdSdk::createBanner(std::string adUnit, AdSize size,
                                                AdPosition position) {
    network_.calls().record("banner.create", adUnit);
    return std::make_shared<BannerView>(std::move(adUnit), size, position, ++bannerCount_);
}

}  // namespace platform::ads
