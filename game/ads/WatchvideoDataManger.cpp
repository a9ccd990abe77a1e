/*
 * Counts rewarded videos per offer and pays an offer out once enough have been watched. The button
 * operations all go through request, which loads the stored count and asks WatchVideo for a video.
 * A watched one reaches videoWatchedFor, which adds one and turns to complete when the required
 * number is met; if none is available, a popup says to try later. slots ties an offer to its
 * stored key, required number, working count and label, so these steps are written once for all
 * offers. Unlocks are passed on to IAPUI, which rereads the flags.
 */
#include "WatchvideoDataManger.h"

#include <algorithm>
#include <limits>

#include "IAPUI.h"
#include "WatchVideo.h"
#include "game/balances/ScoreManager.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using Offer = WatchvideoDataManger::Offer;

void WatchvideoDataManger::describe(platform::Schema<WatchvideoDataManger>& s) {
    s.field("videoWatchedPopup", &WatchvideoDataManger::videoWatchedPopup)
        .field("LabelHeading", &WatchvideoDataManger::LabelHeading)
        .field("videoWatchedText", &WatchvideoDataManger::videoWatchedText)
        .field("videoWatched", &WatchvideoDataManger::videoWatched)
        .field("videoNotAvailble", &WatchvideoDataManger::videoNotAvailble)
        .field("For500Coins", &WatchvideoDataManger::For500Coins)
        .field("For1000Coins", &WatchvideoDataManger::For1000Coins)
        .field("UnlcokPlayers", &WatchvideoDataManger::UnlcokPlayers)
        .field("UnlcokLevels", &WatchvideoDataManger::UnlcokLevels)
        .field("RemoveAdText", &WatchvideoDataManger::RemoveAdText)
        .field("UnlcokEveryThings", &WatchvideoDataManger::UnlcokEveryThings)
        .field("UnlcokEveryThings_1", &WatchvideoDataManger::UnlcokEveryThings_1)
        .field("UnlockAllModeText", &WatchvideoDataManger::UnlockAllModeText)
        .field("TotalVideo500Coins", &WatchvideoDataManger::TotalVideo500Coins)
        .field("TotalVideo1000Coins", &WatchvideoDataManger::TotalVideo1000Coins)
        .field("TotalVideoPlayer", &WatchvideoDataManger::TotalVideoPlayer)
        .field("TotalVideoLevels", &WatchvideoDataManger::TotalVideoLevels)
        .field("TotalVideoRemoevAd", &WatchvideoDataManger::TotalVideoRemoevAd)
        .field("TotalVideoEveryThings", &WatchvideoDataManger::TotalVideoEveryThings)
        .field("TotalVideoAllModes", &WatchvideoDataManger::TotalVideoAllModes)
        .op("Get500Coins", &WatchvideoDataManger::Get500Coins)
        .op("Get1000Coins", &WatchvideoDataManger::Get1000Coins)
        .op("UnlockAllPlayers", &WatchvideoDataManger::UnlockAllPlayers)
        .op("UnlockAllLevels", &WatchvideoDataManger::UnlockAllLevels)
        .op("UnlockAllModes", &WatchvideoDataManger::UnlockAllModes)
        .op("RemoveAds", &WatchvideoDataManger::RemoveAds)
        .op("UnlockEveryThings", &WatchvideoDataManger::UnlockEveryThings)
        .op("VideoNotAvailable", &WatchvideoDataManger::VideoNotAvailable);
}

// Gives pointers to members rather than to values, so callers apply them with this->* to their own
// object. The parts of one row must belong to the same offer; a mixed row would show or store one
// offer's count as another's.
WatchvideoDataManger::OfferSlots WatchvideoDataManger::slots(Offer offer) {
    using W = WatchvideoDataManger;
    switch (offer) {
        case Offer::Coins500:
            return {state::kGet500Coin, &W::TotalVideo500Coins, &W::Coins500Video, &W::For500Coins};
        case Offer::Coins1000:
            return {state::kGet1000Coin, &W::TotalVideo1000Coins, &W::Coins1000Video,
                    &W::For1000Coins};
        case Offer::Players:
            return {state::kPlayerVideoCounter, &W::TotalVideoPlayer, &W::TotalPlayerVideo,
                    &W::UnlcokPlayers};
        case Offer::Levels:
            return {state::kTotalLevelsVideo, &W::TotalVideoLevels, &W::TotalLevelsVideo,
                    &W::UnlcokLevels};
        case Offer::Modes:
            return {state::kTotalModesVideo, &W::TotalVideoAllModes, &W::TotalModesVideo,
                    &W::UnlockAllModeText};
        case Offer::NoAds:
            return {state::kTotalRemoveAdsVideo, &W::TotalVideoRemoevAd, &W::TotalRemoveAdsVideo,
                    &W::RemoveAdText};
        // Leaves the switch for the return below, which also gives the function a result on the
        // path after the switch.
        case Offer::EveryThing:
            break;
    }
    return {state::kEveryThingsVideo, &W::TotalVideoEveryThings, &W::EveryThingsVideo,
            &W::UnlcokEveryThings};
}

namespace {

// onStart walks this list, so an offer left out of it would get no progress text when the scene
// starts.
constexpr Offer kOffers[] = {Offer::Coins500, Offer::Coins1000, Offer::Players,   Offer::Levels,
                             Offer::Modes,    Offer::NoAds,     Offer::EveryThing};

bool isCoinOffer(Offer offer) {
    return offer == Offer::Coins500 || offer == Offer::Coins1000;
}

// What an unlock offer has already unlocked; such an offer never pays twice.
state::FlagKey unlockedBy(Offer offer) {
    switch (offer) {
        case Offer::Players:
            return state::kUnlockAllPlayer;
        case Offer::Levels:
            return state::kUnlockAllLevels;
        case Offer::Modes:
            return state::kUnlockAllModes;
        case Offer::NoAds:
            return state::kRemoveAds;
        // Meant for EveryThing. A coin offer would land here too, but complete returns for those
        // before it asks.
        default:
            return state::kUnlockEveryThing;
    }
}

// Vehicles are numbered from 0, so the last one is kVehicleCount - 1.
void ownEveryVehicle() {
    for (int n = 0; n < state::kVehicleCount; ++n) state::setOwned(n);
}

}  // namespace

void WatchvideoDataManger::onStart() {
    for (Offer offer : kOffers) {
        const OfferSlots s = slots(offer);
        // A negative stored count is shown as 0, in line with how request treats it: -2 stored
        // with 5 required reads "0 / 5". The stored value itself is not changed here.
        showProgress(offer, std::to_string(std::max(0, state::read(s.countKey))) + " / " +
                                std::to_string(this->*s.required));
    }
}

void WatchvideoDataManger::showProgress(Offer offer, const std::string& text) {
    if (auto& t = this->*slots(offer).text) t->setText(text);
    // This offer has a second label, which must carry the same text as the one from its slots.
    if (offer == Offer::EveryThing && UnlcokEveryThings_1) UnlcokEveryThings_1->setText(text);
}

void WatchvideoDataManger::Get500Coins() {
    request(Offer::Coins500);
}
void WatchvideoDataManger::Get1000Coins() {
    request(Offer::Coins1000);
}
void WatchvideoDataManger::UnlockAllPlayers() {
    request(Offer::Players);
}
void WatchvideoDataManger::UnlockAllLevels() {
    request(Offer::Levels);
}
void WatchvideoDataManger::UnlockAllModes() {
    request(Offer::Modes);
}
void WatchvideoDataManger::RemoveAds() {
    request(Offer::NoAds);
}
void WatchvideoDataManger::UnlockEveryThings() {
    request(Offer::EveryThing);
}

void WatchvideoDataManger::request(Offer offer) {
    const OfferSlots s = slots(offer);
    // A damaged negative count starts from 0 rather than owing videos.
    this->*s.working = std::max(0, state::read(s.countKey));
    // The offer is captured by value because the reward arrives after this call has returned. Only
    // the working count has changed so far; the stored one waits for a watched video.
    WatchVideo::WatchRewardedVideo(
        platform::guarded(this,
                          [offer](WatchvideoDataManger& self) { self.videoWatchedFor(offer); }),
        platform::guarded(this, &WatchvideoDataManger::VideoNotAvailable));
}

// WatchVideo runs this at once when no video is loaded. Nothing is counted, so the next request
// starts from the same stored number.
void WatchvideoDataManger::VideoNotAvailable() {
    if (LabelHeading) LabelHeading->sprite = videoNotAvailble;
    platform::setShown(videoWatchedPopup, true);
    if (videoWatchedText) videoWatchedText->setText("Try again later.");
}

// Sets the heading picture each time because VideoNotAvailable uses the same popup and may have
// left its own there.
void WatchvideoDataManger::showPopup(const std::string& message) {
    if (LabelHeading) LabelHeading->sprite = videoWatched;
    platform::setShown(videoWatchedPopup, true);
    if (videoWatchedText) videoWatchedText->setText(message);
}

// Call it after the flags are written: the panel decides its buttons by reading them again.
// Without a live panel there is nothing to update.
void WatchvideoDataManger::refreshUnlockPanel() {
    if (IAPUI::Instance) IAPUI::Instance->UnlockEverythingPopup();
}

void WatchvideoDataManger::videoWatchedFor(Offer offer) {
    const OfferSlots s = slots(offer);
    // A reference, so the increment lands in the member itself and a reset made by complete is
    // seen here as well.
    int& working = this->*s.working;
    const int required = this->*s.required;
    // Stops at the largest int, since going past it would be undefined behaviour.
    if (working < std::numeric_limits<int>::max()) working += 1;
    // At or past the number, not only at it: a count stored before the number was lowered
    // still pays on the next video.
    const bool reached = working >= required;
    // With 3 required, a stored 2 becomes 3 and complete is called, while a stored 1 becomes 2 and
    // is only shown and saved below. A true result skips both of those steps.
    if (reached && complete(offer)) return;
    // Unlock offers get a leading space, coin offers none: " 2 / 5" against "2 / 5".
    showProgress(offer, std::string(isCoinOffer(offer) ? "" : " ") + std::to_string(working) +
                            " / " + std::to_string(required));
    state::write(s.countKey, working);
}

// False when the video counts on (the count is stored and shown); true when the offer has
// finished with the count as its completion left it.
bool WatchvideoDataManger::complete(Offer offer) {
    const OfferSlots s = slots(offer);
    if (isCoinOffer(offer)) {
        const int coins = offer == Offer::Coins500 ? 500 : 1000;
        if (ScoreManager::instance) ScoreManager::instance->AddPoints(coins);
        showPopup("You got " + std::to_string(coins) + " coins.");
        // The member and the stored count go back to 0 together, so coins can be earned again from
        // the start. A surplus is dropped: 4 stored with 3 required becomes 5, pays once and
        // returns to 0.
        this->*s.working = 0;
        state::write(s.countKey, 0);
        showProgress(offer, "0 /" + std::to_string(this->*s.required));
        return true;
    }
    // Nothing is granted again, but false lets the caller go on counting: with all players
    // unlocked and 5 required, a seventh video shows " 7 / 5".
    if (state::isSet(unlockedBy(offer))) return false;
    switch (offer) {
        case Offer::Players:
            // The flags are set before refreshUnlockPanel, which would otherwise leave this
            // offer's button usable.
            state::set(state::kUnlockedCars);
            state::set(state::kUnlockAllPlayer);
            ownEveryVehicle();
            showPopup("Congratulation you have Unlocked all players");
            refreshUnlockPanel();
            return false;
        case Offer::Levels: {
            const int n = state::read(state::kTotalNumberOfLevels);
            // Raising both counts to the total also meets the equality that IAPUI::checkAllLevels
            // tests before it sets the same flag.
            state::write(state::kUnlockedLevelM1, n);
            state::write(state::kUnlockedLevelM2, n);
            state::set(state::kUnlockAllLevels);
            showPopup("Congratulation you have Unlocked all Levels");
            refreshUnlockPanel();
            return false;
        }
        case Offer::Modes:
            state::set(state::kUnlockAllModes);
            // IAPUI::UnlockAllModes derives kUnlockAllModes from this flag, so the two are set
            // together and agree.
            state::set(state::kUnlockedModes);
            showPopup("Congratulation you have Unlocked all Levels");
            refreshUnlockPanel();
            return false;
        case Offer::NoAds:
            state::set(state::kRemoveAds);
            refreshUnlockPanel();
            return true;
        default:
            break;
    }
    // Only EveryThing gets this far: coin offers returned above and the other offers return inside
    // their cases. It grants what each single unlock offer does and also raises the two saved
    // levels to the total.
    const int n = state::read(state::kTotalNumberOfLevels);
    state::set(state::kUnlockedModes);
    state::write(state::kSavedLevelM1, n);
    state::write(state::kSavedLevelM2, n);
    state::write(state::kUnlockedLevelM1, n);
    state::write(state::kUnlockedLevelM2, n);
    state::set(state::kUnlockedCars);
    ownEveryVehicle();
    // The single flags are needed beside this one, because the panel checks each offer's button
    // against its own flag. With kUnlockEveryThing alone, the modes button, for instance, could
    // stay usable.
    state::set(state::kUnlockEveryThing);
    state::set(state::kRemoveAds);
    state::set(state::kUnlockAllModes);
    state::set(state::kUnlockAllLevels);
    state::set(state::kUnlockAllPlayer);
    refreshUnlockPanel();
    showPopup("Congratulation you have Unlocked all Everythings");
    return true;
}

}  // namespace game
