#pragma once

#include <string>

#include "game/state/Keys.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The seven offers earned by watching rewarded videos: each counts its videos in the store and
// pays out when the count reaches the number the scene sets for it.
class WatchvideoDataManger : public platform::Component {
public:
    platform::Ref<platform::ui::Image> videoWatchedPopup;
    platform::Ref<platform::ui::Image> LabelHeading;
    platform::Ref<platform::ui::Text> videoWatchedText;
    platform::AssetName videoWatched, videoNotAvailble;
    platform::Ref<platform::ui::Text> For500Coins, For1000Coins, UnlcokPlayers, UnlcokLevels,
        RemoveAdText, UnlcokEveryThings, UnlockAllModeText;
    // Ours: the everything offer's progress where the menu offers it too.
    platform::Ref<platform::ui::Text> UnlcokEveryThings_1;
    int TotalVideo500Coins = 0, TotalVideo1000Coins = 0, TotalVideoPlayer = 0, TotalVideoLevels = 0,
        TotalVideoRemoevAd = 0, TotalVideoEveryThings = 0, TotalVideoAllModes = 0;
    int Coins500Video = 0, Coins1000Video = 0, TotalPlayerVideo = 0, TotalLevelsVideo = 0,
        TotalRemoveAdsVideo = 0, EveryThingsVideo = 0, TotalModesVideo = 0;

    static void describe(platform::Schema<WatchvideoDataManger>& s);

    void onStart() override;

    void Get500Coins();
    void Get1000Coins();
    void UnlockAllPlayers();
    void UnlockAllLevels();
    void UnlockAllModes();
    void RemoveAds();
    void UnlockEveryThings();
    void VideoNotAvailable();

    enum class Offer { Coins500, Coins1000, Players, Levels, Modes, NoAds, EveryThing };

private:
    struct OfferSlots {
        state::IntKey countKey;
        int WatchvideoDataManger::*required;
        int WatchvideoDataManger::*working;
        platform::Ref<platform::ui::Text> WatchvideoDataManger::*text;
    };
    static OfferSlots slots(Offer offer);

    void request(Offer offer);
    void videoWatchedFor(Offer offer);
    bool complete(Offer offer);
    void showProgress(Offer offer, const std::string& text);
    void showPopup(const std::string& message);
    void refreshUnlockPanel();
};

}  // namespace game
