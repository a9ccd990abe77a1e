/*
 * Runs a pretend ad network inside the frame loop. onInput() advances a frame counter, and
 * onUpdate() first delivers the queued events that have come due and then ticks whatever is on
 * screen. Fill and show failures come from the settings, with seeded draws where a rule is a
 * probability. One Panel record serves both ads and consent dialogs: panelUp_ says whether it is
 * in use, and a set onAnswer marks it as a dialog. Closing an ad or answering a dialog clears that
 * record before calling back, so the callback may put up the next panel.
 */
#include "SimulatedNetwork.h"

#include <algorithm>
#include <cmath>

#include "AdPanels.h"
#include "platform/os/Os.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace platform::ads {

namespace {

constexpr int kOverlaySortOrder = 30000;

// Stateless 64-bit mixer: neighbouring inputs such as counters 0, 1, 2 give unrelated-looking
// outputs, and the unsigned arithmetic wraps by definition. Changing a constant changes every
// seeded outcome.
uint64_t splitmix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The string becomes both the panel's object name under the overlay and what showing() returns, so
// renaming one changes both.
std::string_view panelName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::RewardedInterstitial:
            return "RewardedInterstitial";
        case AdFormat::AppOpen:
            return "AppOpen";
        case AdFormat::Video:
            return "Video";
        case AdFormat::Banner:
            return "Banner";
    }
    return "Ad";
}

}  // namespace

// --- AdCallLog ---

void AdCallLog::record(std::string call, std::string adUnit) {
    // The idle network's log is built with recording off, so its counts stay at zero.
    if (!recording_) return;
    calls_.push_back({std::move(call), std::move(adUnit)});
}

int AdCallLog::count(std::string_view call) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const AdCall& c) { return c.call == call; }));
}

int AdCallLog::count(std::string_view call, std::string_view adUnit) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const AdCall& c) {
        return c.call == call && c.adUnit == adUnit;
    }));
}

// --- SimulatedNetwork ---

SimulatedNetwork::SimulatedNetwork(Runtime& runtime, AdNetworkSettings settings)
    : runtime_(runtime), settings_(std::move(settings)), mainThread_(std::this_thread::get_id()) {
    // The runtime now refers to this object, so the destructor has to unregister it.
    runtime_.addSystem(*this);
}

SimulatedNetwork::SimulatedNetwork(Idle)
    : runtime_(Runtime::idle()),
      idle_(true),
      settings_(AdNetworkSettings::idle()),
      calls_(false),
      mainThread_(std::this_thread::get_id()) {}

SimulatedNetwork::~SimulatedNetwork() {
    // An idle network was never added to a runtime, so there is nothing to unregister.
    if (idle_) return;
    runtime_.removeSystem(*this);
    if (SceneObject* o = overlay_.get()) runtime_.destroy(*o);
    // Only an ad holds the game's time; a dialog does not. Without this release the game would
    // stay frozen after the network goes. The ad's onClosed is not called.
    if (panelUp_ && !panel_.onAnswer) runtime_.time().setHeld(false);
}

// The view points into panel_.name, so it is good only until the panel closes or another replaces
// it; copy it to keep it longer.
std::string_view SimulatedNetwork::showing() const {
    return panelUp_ ? std::string_view(panel_.name) : std::string_view();
}

void SimulatedNetwork::post(std::function<void()> event, bool withLatency) {
    postAfter(std::move(event), withLatency ? settings_.latencySeconds : 0.0);
}

double SimulatedNetwork::clock() const {
    return runtime_.time().unscaledTime();
}

void SimulatedNetwork::postAfter(std::function<void()> event, double seconds) {
    // An empty function is dropped here, so deliverDue() never has to call one.
    if (!event) return;
    if (idle_) {
        // No frame loop will ever deliver it, and nothing is pending that it could overtake.
        event();
        return;
    }
    Pending p;
    p.event = std::move(event);
    if (std::this_thread::get_id() == mainThread_) {
        // At least one frame, even with latencyFrames at 0: an event posted in frame 10 is due in
        // frame 11 at the earliest, so it never runs inside the call that posted it.
        p.frame = frame_ + static_cast<uint64_t>(std::max(1, settings_.latencyFrames));
        // Without a delay dueTime stays 0, which the clock has already passed, and the frame
        // number alone decides.
        if (seconds > 0) p.dueTime = clock() + seconds;
    } else {
        // Another thread cannot read the frame's clock: the next frame is the earliest.
        p.frame = frame_ + 1;
    }
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(p));
}

size_t SimulatedNetwork::pendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

bool SimulatedNetwork::failsOffline() const {
    if (!settings_.loadsFailOffline) return false;
    // A live OS instance wins; the reachability in the settings counts only when there is none.
    const auto r = os::Os::hasCurrent() ? os::Os::current().reachability() : settings_.reachability;
    return r == os::Reachability::NotReachable;
}

double SimulatedNetwork::draw(AdFormat stream) {
    // Counter-based: each format's draws depend only on the seed and how many it made, so one
    // format's traffic never shifts another's outcomes.
    const auto s = static_cast<size_t>(stream);
    // The counter is used before it is incremented, so a format's third draw hashes 2. draws_ has
    // six slots and decideShowFailure() uses slot 5, so format values must stay below 5.
    const uint64_t x = splitmix(settings_.seed ^ splitmix(s + 1) ^ splitmix(draws_[s]++ + 0x51ull));
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them into [0, 1). The
    // result never reaches 1, so with the strict comparison in decideFill() a probability of 1
    // always fills and 0 never does.
    return static_cast<double>(x >> 11) * 0x1.0p-53;
}

bool SimulatedNetwork::decideFill(AdFormat format, std::string_view adUnit, bool testMode) {
    // Returns before any draw, so test units do not shift the seeded sequence of the real ones.
    if (settings_.testUnitsAlwaysFill && (testMode || TestAdUnits::isTestUnit(adUnit))) return true;
    const FillRule& rule = settings_.fill(format);
    switch (rule.mode) {
        case FillRule::Mode::Always:
            return true;
        case FillRule::Mode::Never:
            return false;
        case FillRule::Mode::Probability:
            return draw(format) < rule.probability;
    }
    return true;
}

bool SimulatedNetwork::decideShowFailure() {
    const FillRule& rule = settings_.showFailure;
    switch (rule.mode) {
        case FillRule::Mode::Always:
            return true;
        case FillRule::Mode::Never:
            return false;
        case FillRule::Mode::Probability: {
            // The stream after the formats' own.
            const uint64_t x =
                splitmix(settings_.seed ^ splitmix(99) ^ splitmix(draws_[5]++ + 0x51ull));
            return static_cast<double>(x >> 11) * 0x1.0p-53 < rule.probability;
        }
    }
    return false;
}

SceneObject& SimulatedNetwork::ensureOverlay() {
    // The reference reads null once the runtime has destroyed the overlay, and a new one is then
    // built.
    if (SceneObject* o = overlay_.get()) return *o;
    SceneObject& o = runtime_.createObject("AdOverlay");
    auto& canvas = o.addComponent<ui::Canvas>();
    canvas.sortOrder = kOverlaySortOrder;
    o.createChild("Banners");
    runtime_.dontDestroyOnLoad(o);
    overlay_.reset(&o);
    return o;
}

SceneObject& SimulatedNetwork::bannerLayer() {
    SceneObject& o = ensureOverlay();
    // Makes the layer again if something removed it from a live overlay.
    if (SceneObject* b = o.find("Banners")) return *b;
    return o.createChild("Banners");
}

AdCreative SimulatedNetwork::nextCreative(AdFormat format) {
    // Banners and full-screen ads take the list in turn apart, so what one kind shows never
    // depends on how many of the other came first.
    return settings_.creatives.pick(creativeTurns_[format == AdFormat::Banner ? 0 : 1]++);
}

// Writes countdownText into panel_, so present() must reset panel_ before calling this, not after.
SceneObject& SimulatedNetwork::makeFullScreenPanel(const Presentation& p) {
    const auto shown = AdPanels::fullScreen(ensureOverlay(), std::string(panelName(p.format)),
                                            nextCreative(p.format), settings_.creatives.button);
    panel_.countdownText = Ref<ui::Text>(shown.countdown);
    std::weak_ptr<char> alive = alive_;
    shown.visit->addClickListener([this, alive] {
        // `alive` is tested first because the button can outlive the network, and the other tests
        // read members through `this`.
        if (alive.expired() || !panelUp_ || !panel_.presentation.onClick) return;
        // Called through a copy: the click may lead to dismiss(), which resets panel_ and would
        // destroy the function while it runs.
        auto onClick = panel_.presentation.onClick;
        onClick();
    });
    // As on a phone, the ad cannot be closed before its countdown has run out; Close is not
    // even shown until then (updateCountdownText), this covers a click made some other way.
    shown.close->addClickListener([this, alive] {
        if (!alive.expired() && panelUp_ && panel_.remaining <= 0) closePanel(true);
    });
    return *shown.panel;
}

SceneObject& SimulatedNetwork::makeDialog(bool privacyOptions) {
    const auto form = AdPanels::consentDialog(ensureOverlay(), privacyOptions);
    std::weak_ptr<char> alive = alive_;
    form.consent->addClickListener([this, alive] {
        if (!alive.expired()) answerDialog(true);
    });
    form.decline->addClickListener([this, alive] {
        if (!alive.expired()) answerDialog(false);
    });
    return *form.dialog;
}

bool SimulatedNetwork::present(Presentation presentation) {
    if (panelUp_ || idle_) return false;
    panel_ = Panel{};
    panel_.name = std::string(panelName(presentation.format));
    panel_.remaining = std::max(0.0, settings_.countdown(presentation.format));
    // Stored before the panel is built, since makeFullScreenPanel() gets a reference to this
    // member.
    panel_.presentation = std::move(presentation);
    panel_.shownFrame = frame_;
    panel_.object.reset(&makeFullScreenPanel(panel_.presentation));
    panelUp_ = true;
    // The ad covers the game as another screen would: the game's time waits for it.
    runtime_.time().setHeld(true);
    // Hides Close and writes the first count at once, without waiting for the next tick.
    updateCountdownText();
    return true;
}

bool SimulatedNetwork::presentConsentForm(bool privacyOptions,
                                          std::function<void(bool consented)> onAnswer) {
    // Unlike present(), this leaves the game's time running.
    if (panelUp_ || idle_) return false;
    panel_ = Panel{};
    panel_.name = privacyOptions ? "PrivacyOptions" : "Consent";
    // Must not be empty: the other methods tell a dialog from an ad by whether onAnswer is set.
    panel_.onAnswer = std::move(onAnswer);
    panel_.shownFrame = frame_;
    panel_.object.reset(&makeDialog(privacyOptions));
    panelUp_ = true;
    return true;
}

void SimulatedNetwork::dismiss(AdFormat format, std::string_view adUnit) {
    // Format and unit must both match, so destroying one ad leaves another ad's panel, or a
    // dialog, in place.
    if (!panelUp_ || panel_.onAnswer || panel_.presentation.format != format ||
        panel_.presentation.adUnit != adUnit)
        return;
    if (SceneObject* o = panel_.object.get()) runtime_.destroy(*o);
    panelUp_ = false;
    panel_ = Panel{};
    runtime_.time().setHeld(false);
}

void SimulatedNetwork::closePanel(bool) {
    if (!panelUp_ || panel_.onAnswer) return;
    if (SceneObject* o = panel_.object.get()) runtime_.destroy(*o);
    Presentation p = std::move(panel_.presentation);
    // A rewarded ad counts as watched only once its reward was given, any other once its countdown
    // is at 0. A rewarded ad closed with 2 seconds left therefore reports false.
    const bool watched = panel_.rewardGiven || (!p.rewarded && panel_.remaining <= 0);
    panelUp_ = false;
    panel_ = Panel{};
    runtime_.time().setHeld(false);
    // Comes last, with the panel cleared and time released, so the handler can present another ad
    // right away.
    if (p.onClosed) p.onClosed(watched);
}

void SimulatedNetwork::answerDialog(bool consented) {
    if (!panelUp_ || !panel_.onAnswer) return;
    if (SceneObject* o = panel_.object.get()) runtime_.destroy(*o);
    // Moved out first, because resetting panel_ would otherwise destroy the answer callback before
    // it is called.
    auto onAnswer = std::move(panel_.onAnswer);
    panelUp_ = false;
    panel_ = Panel{};
    onAnswer(consented);
}

void SimulatedNetwork::updateCountdownText() {
    if (SceneObject* panel = panel_.object.get())
        if (SceneObject* close = panel->find("Close")) close->setActive(panel_.remaining <= 0);
    if (ui::Text* t = panel_.countdownText.get())
        t->setText(AdPanels::countdownText(panel_.presentation.format, panel_.presentation.rewarded,
                                           panel_.remaining));
}

void SimulatedNetwork::tickPanel() {
    if (!panelUp_) return;
    if (!panel_.object) {
        // Someone else took the overlay down (the end of a run): the ad counts as closed.
        if (panel_.onAnswer)
            answerDialog(false);
        else
            closePanel(false);
        return;
    }
    const bool autoViewer = settings_.viewer == ViewerMode::Auto;
    if (panel_.onAnswer) {
        // A dialog opened by an event in this same update has shownFrame equal to frame_, so it
        // stays up for at least one frame before the automatic answer.
        if (autoViewer && frame_ > panel_.shownFrame)
            answerDialog(settings_.consentAnswer == ConsentAnswer::Consent);
        return;
    }
    const double total = settings_.countdown(panel_.presentation.format);
    // Uses unscaled time because the ad itself holds the game's time; scaled time would never
    // count down.
    panel_.remaining = std::max(0.0, panel_.remaining - runtime_.time().unscaledDeltaTime());
    const bool rewarded = panel_.presentation.rewarded;
    // Stands before the reward step, so even one long frame that takes the countdown to 0 earns
    // nothing. With a total of 6 seconds the ad closes on the first tick that leaves 3 or less.
    if (autoViewer && rewarded && settings_.rewardedOutcome == RewardedOutcome::CloseEarly &&
        panel_.remaining <= total / 2) {
        closePanel(true);
        return;
    }
    if (rewarded && !panel_.rewardGiven && panel_.remaining <= 0) {
        // Set before the callback so the reward is given once, and set even without a callback,
        // because closePanel() reads it to decide whether the ad was watched.
        panel_.rewardGiven = true;
        if (panel_.presentation.onReward) {
            // A copy, for the same reason as with onClick: the handler may take the panel down.
            auto onReward = panel_.presentation.onReward;
            onReward();
        }
    }
    updateCountdownText();
    // The reward step has already run in this tick, so this close reports the ad as watched. With
    // any other viewer mode the panel waits for a click on Close.
    if (autoViewer && panel_.remaining <= 0) closePanel(true);
}

void SimulatedNetwork::deliverDue() {
    std::vector<std::function<void()>> due;
    const double now = runtime_.time().unscaledTime();
    {
        // The lock covers only the collecting. Handlers run after it is released, because they may
        // post again and the mutex is not recursive.
        std::lock_guard lock(queueMutex_);
        for (auto it = queue_.begin(); it != queue_.end();) {
            // The small tolerance keeps rounding in the summed clock from delaying an event by a
            // frame. The scan goes from front to back, so events due together run in posting
            // order, while one still waiting does not block those behind it.
            if (frame_ >= it->frame && now + 1e-9 >= it->dueTime) {
                due.push_back(std::move(it->event));
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Events queued by these land in the queue for a later frame. A handler is game code: if
    // one throws, the others still get their events and the frame loop goes on.
    for (auto& e : due) {
        try {
            e();
        } catch (const std::exception& ex) {
            Log::error(std::string("An ad event handler failed: ") + ex.what());
        } catch (...) {
            Log::error("An ad event handler failed");
        }
    }
}

void SimulatedNetwork::onInput() {
    // Moves the frame on before onUpdate() compares against it; an event posted with a latency of
    // one frame during frame 7 becomes due when this reaches 8.
    ++frame_;
}

void SimulatedNetwork::onUpdate() {
    // Events go first, so a panel opened by one gets its first tick in the same update.
    deliverDue();
    tickPanel();
}

}  // namespace platform::ads
