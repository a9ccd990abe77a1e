/*
 * Checks the offers that a player earns by watching videos: coin payments, unlocks and the panel
 * that shows what is still open. The fixture builds a store scene in which every offer needs three
 * videos, and each test writes stored counts, calls start() and then watches videos. A watch is a
 * request through the offer's handler followed by the signal that the video ended. Results are
 * read from the stored keys, the progress texts, the popup and the panel's buttons. Many tests
 * loop over a table of cases and rebuild the store and the scene for each one, so the order wipe,
 * write, start, watch matters.
 */
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "game/ads/IAPUI.h"
#include "game/ads/WatchvideoDataManger.h"

namespace menustest {
namespace {

using game::ScoreManager;
using game::WatchvideoDataManger;
namespace state = game::state;

// One offer as the store panel shows it: its handler, its count key, its progress text.
struct Offer {
    const char* name;
    // A pointer to the handler method lets one test body run over several offers. It is called
    // with .* on the component of the scene that is loaded at that moment.
    void (WatchvideoDataManger::*watch)();
    state::IntKey count;
    // The id of the Text object, without the "#" that the component's fields use to refer to it.
    const char* text;
};
// The text ids in these records must match the objects that start() creates, or the lookup finds
// nothing. The tables point to these constants, so an offer can be recognised by its address.
const Offer kCoins500{"Coins500", &WatchvideoDataManger::Get500Coins, state::kGet500Coin, "t500"};
const Offer kCoins1000{"Coins1000", &WatchvideoDataManger::Get1000Coins, state::kGet1000Coin,
                       "t1000"};
const Offer kPlayers{"Players", &WatchvideoDataManger::UnlockAllPlayers, state::kPlayerVideoCounter,
                     "tPlayers"};
const Offer kLevels{"Levels", &WatchvideoDataManger::UnlockAllLevels, state::kTotalLevelsVideo,
                    "tLevels"};
const Offer kModes{"Modes", &WatchvideoDataManger::UnlockAllModes, state::kTotalModesVideo,
                   "tModes"};
const Offer kNoAds{"NoAds", &WatchvideoDataManger::RemoveAds, state::kTotalRemoveAdsVideo,
                   "tNoAds"};
// This offer feeds two labels, tAll and tAllMenu. The record names only the first, and the test of
// the starting texts covers the second.
const Offer kEverything{"Everything", &WatchvideoDataManger::UnlockEveryThings,
                        state::kEveryThingsVideo, "tAll"};

class VideoOffersTest : public MenuSceneFixture {
protected:
    // The offers with three videos each, their texts, the result popup and the unlock panel
    // with a video button per unlock offer; `levels` plays the daily reward's publishing.
    void start(int levels = 19, const std::string& panelType = "UnlockEverything") {
        // Builds the scene anew from the current store contents, so stored values must be written
        // before the call. The default of 19 levels is the number the unlock tests expect to find
        // in the level keys. A `levels` of 0 stands for a count that was never published, and
        // panelType selects which unlock the panel looks after.
        Json objects = coinCounter();
        objects.push_back(object("reward", "DailyReward", {{"totalLevels", levels}}));
        Json fields = {{"videoWatchedPopup", "#popup"},
                       {"LabelHeading", "#heading"},
                       {"videoWatchedText", "#message"},
                       {"videoWatched", "ui/success_pop"},
                       {"videoNotAvailble", "ui/video_not_available"},
                       {"For500Coins", "#t500"},
                       {"For1000Coins", "#t1000"},
                       {"UnlcokPlayers", "#tPlayers"},
                       {"UnlcokLevels", "#tLevels"},
                       {"UnlockAllModeText", "#tModes"},
                       {"RemoveAdText", "#tNoAds"},
                       {"UnlcokEveryThings", "#tAll"},
                       {"UnlcokEveryThings_1", "#tAllMenu"}};
        // Every offer needs three videos here, which is where the "/ 3" in the expected texts and
        // the loops of three watches come from.
        for (const char* n :
             {"TotalVideo500Coins", "TotalVideo1000Coins", "TotalVideoPlayer", "TotalVideoLevels",
              "TotalVideoRemoevAd", "TotalVideoEveryThings", "TotalVideoAllModes"})
            fields[n] = 3;
        objects.push_back(object("offers", "WatchvideoDataManger", fields));
        for (const char* t :
             {"t500", "t1000", "tPlayers", "tLevels", "tModes", "tNoAds", "tAll", "tAllMenu"})
            objects.push_back(object(t, "Text"));
        // The popup starts inactive, so a test that finds it shown knows that a request or a
        // reward opened it.
        objects.push_back({{"id", "popup"},
                           {"name", "popup"},
                           {"active", false},
                           {"components", {{{"type", "Image"}}}},
                           {"children", {object("heading", "Image"), object("message", "Text")}}});
        objects.push_back(object("panel", "IAPUI",
                                 {{"UIType", panelType},
                                  {"UnlockEveryThing_Store_Ad", "#bAll"},
                                  {"RemoveAd_Store_Ad", "#bNoAds"},
                                  {"UnlockAllPlayer_Store_Ad", "#bPlayers"},
                                  {"UnlockAll_Modes_Store_Ad", "#bModes"},
                                  {"UnlockAllLevels_Store_Ad", "#bLevels"},
                                  {"UnlockEveryThing_Menu", "#bMenu"},
                                  {"I_UnlockEveryThing", "#marker"},
                                  {"MainPanel", "#allUnlocked"}}));
        for (const char* b : {"bAll", "bNoAds", "bPlayers", "bModes", "bLevels", "bMenu"})
            objects.push_back(object(b, "Button"));
        objects.push_back(object("marker", "Image"));
        // The panel for "everything unlocked" starts hidden and the marker starts shown. The two
        // swap once everything is unlocked.
        objects.push_back({{"id", "allUnlocked"}, {"name", "allUnlocked"}, {"active", false}});
        load(objects);
    }
    // Looked up on each use, because a test may call start() several times and a kept reference
    // would belong to an earlier scene.
    WatchvideoDataManger& offers() { return *obj("offers").getComponent<WatchvideoDataManger>(); }
    // Asks for the offer's video and watches it to the end.
    void watch(const Offer& o) {
        (offers().*o.watch)();
        // This has to come between the request and the end of the video. Later it would hide the
        // reward's popup, and without it a video that earns nothing would still leave a popup
        // showing.
        obj("popup").setActive(false);  // the request's instant "no video" popup
        videoWatched();
    }
    bool usable(const char* b) { return button(b).isInteractable(); }
};

// Stored counts are shown as they are, without a limit: 7 appears as "7 / 3". A count that was
// never stored shows as 0.
TEST_F(VideoOffersTest, TheScreenStartsWithEachStoredCount) {
    state::write(kCoins500.count, 2);
    state::write(kPlayers.count, 7);
    start();
    EXPECT_EQ(text("t500"), "2 / 3");
    EXPECT_EQ(text("tPlayers"), "7 / 3");
    EXPECT_EQ(text("tAll"), "0 / 3");
    EXPECT_EQ(text("tAllMenu"), "0 / 3");
}

// Each video adds one to the count, and reaching 3 pays the coins and sets the count back to 0.
// Unlike the unlock offers, a coin offer can therefore be earned again.
TEST_F(VideoOffersTest, CoinOffersPayWhenTheCountReachesTheNumberOrStoodAboveItAndStartOver) {
    struct Case {
        const Offer* offer;
        int stored;
        int paid;
        const char* textAfter;
        int storedAfter;
    };
    // From 2, the video makes 3 and pays 500. From 5 the count is already beyond 3, so the next
    // video pays as well, and the largest int must pay too instead of wrapping to a negative
    // number. From -4 counting restarts at 0, so one video gives 1 and no coins. The texts are
    // compared exactly, including the different spacing in "0 /3".
    const Case cases[] = {
        {&kCoins500, 0, 0, "1 / 3", 1},
        {&kCoins500, 2, 500, "0 /3", 0},
        {&kCoins1000, 2, 1000, "0 /3", 0},
        {&kCoins500, 5, 500, "0 /3", 0},   // the number was lowered below the stored count
        {&kCoins1000, -4, 0, "1 / 3", 1},  // a damaged count starts from 0
        {&kCoins1000, 2147483647, 1000, "0 /3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offer->name) + " from " + std::to_string(c.stored));
        store.deleteAll();
        // TotalCoins is a static and not part of the store, so wiping the store does not reset it
        // between cases.
        ScoreManager::TotalCoins = 0;
        state::write(c.offer->count, c.stored);
        start();
        watch(*c.offer);
        EXPECT_EQ(ScoreManager::TotalCoins, c.paid);
        EXPECT_EQ(text(c.offer->text), c.textAfter);
        EXPECT_EQ(state::read(c.offer->count), c.storedAfter);
        // The popup appears only with a payment. This check depends on watch() having hidden the
        // one from the request.
        EXPECT_EQ(shown("popup"), c.paid > 0);
        if (c.paid)
            EXPECT_EQ(text("popup/message"), "You got " + std::to_string(c.paid) + " coins.");
    }
}

// Three videos unlock an offer: the first shows " 1 / 3", the second leaves the button usable, and
// the third closes it. Progress texts written by a video have a leading space here, unlike those
// written at the start of the screen.
TEST_F(VideoOffersTest, UnlockOffersCountWithALeadingSpaceAndUnlockOnceAtTheNumber) {
    struct Case {
        const Offer* offer;
        const char* button;
        const char* message;  // empty: no popup
        const char* textAfter;
        int storedAfter;
    };
    // The text and the stored count after the third video differ by offer: three of them end at 3,
    // while kNoAds and kEverything stay at 2.
    const Case cases[] = {
        {&kPlayers, "bPlayers", "Congratulation you have Unlocked all players", " 3 / 3", 3},
        {&kLevels, "bLevels", "Congratulation you have Unlocked all Levels", " 3 / 3", 3},
        {&kModes, "bModes", "Congratulation you have Unlocked all Levels", " 3 / 3", 3},
        {&kNoAds, "bNoAds", "", " 2 / 3", 2},
        {&kEverything, "bAll", "Congratulation you have Unlocked all Everythings", " 2 / 3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer->name);
        store.deleteAll();
        start();
        watch(*c.offer);
        EXPECT_EQ(text(c.offer->text), " 1 / 3");
        watch(*c.offer);
        EXPECT_TRUE(usable(c.button));
        watch(*c.offer);
        EXPECT_FALSE(usable(c.button)) << "the refresh closes what is unlocked";
        EXPECT_EQ(shown("popup"), *c.message != '\0');
        if (*c.message) EXPECT_EQ(text("popup/message"), c.message);
        EXPECT_EQ(text(c.offer->text), c.textAfter);
        EXPECT_EQ(state::read(c.offer->count), c.storedAfter);

        // Unlocked once is unlocked: more videos (the count at or past the number) pay nothing.
        state::write(state::kSavedLevelM1, 5);
        // 5 differs from the 19 that an unlock of the levels writes. If a later video ran the
        // unlock again, these two keys would change and give it away.
        state::write(state::kUnlockedLevelM1, 5);
        watch(*c.offer);
        watch(*c.offer);
        EXPECT_FALSE(shown("popup"));
        EXPECT_EQ(state::read(state::kSavedLevelM1), 5);
        EXPECT_EQ(state::read(state::kUnlockedLevelM1), 5);
    }
}

// Looks at the stored keys instead of the screen: which flags, vehicles and level numbers each
// unlock leaves behind, and which panel parts change with it.
TEST_F(VideoOffersTest, WhatEachUnlockOfferWrites) {
    const std::vector<std::string> cars = {"Car0", "Car1", "Car2", "Car3"};
    // Counts the owned vehicles among the four, by adding up the yes or no answers as 1 or 0.
    auto owned = [&] {
        int n = 0;
        for (const auto& k : cars) n += state::isOwned(state::OwnershipKey{k});
        return n;
    };
    struct Case {
        const Offer* offer;
        std::vector<state::FlagKey> set;
        int vehiclesOwned;
        int levelsUnlocked;  // both modes; -1 left alone
        bool everythingPanel;
    };
    // Only the vehicle offer and the full unlock give the four cars, and only the level offer and
    // the full unlock write 19 levels. The full unlock also sets the flags that the single offers
    // use, so each single offer counts as unlocked afterwards.
    const Case cases[] = {
        {&kPlayers, {state::kUnlockedCars, state::kUnlockAllPlayer}, 4, -1, false},
        {&kLevels, {state::kUnlockAllLevels}, 0, 19, false},
        {&kModes, {state::kUnlockAllModes, state::kUnlockedModes}, 0, -1, false},
        {&kNoAds, {state::kRemoveAds}, 0, -1, false},
        {&kEverything,
         {state::kUnlockedModes, state::kUnlockedCars, state::kUnlockEveryThing, state::kRemoveAds,
          state::kUnlockAllModes, state::kUnlockAllLevels, state::kUnlockAllPlayer},
         4,
         19,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer->name);
        store.deleteAll();
        start();
        // Checked before the first video, so that its disappearance later can be credited to the
        // unlock.
        EXPECT_TRUE(shown("marker"));
        for (int i = 0; i < 3; ++i) watch(*c.offer);
        for (state::FlagKey k : c.set) EXPECT_TRUE(state::isSet(k)) << k.name;
        EXPECT_EQ(owned(), c.vehiclesOwned);
        // Reading "if present" tells an untouched key from a stored 0. An absent key becomes -1,
        // the table's value for an offer that must leave the levels alone.
        EXPECT_EQ(state::readIfPresent(state::kUnlockedLevelM2).value_or(-1), c.levelsUnlocked);
        if (c.offer == &kEverything) EXPECT_EQ(state::read(state::kSavedLevelM1), 19);
        EXPECT_EQ(shown("allUnlocked"), c.everythingPanel);
        EXPECT_EQ(shown("marker"), !c.everythingPanel);
        EXPECT_EQ(usable("bMenu"), !c.everythingPanel);
        // Run for each offer, this also catches one that removes the ads without being meant to.
        // Only the two offers compared here may set the flag.
        EXPECT_EQ(state::isSet(state::kRemoveAds), c.offer == &kNoAds || c.offer == &kEverything)
            << "nothing but what the offer names";
    }
}

// Makes the request without the end-of-video signal, so the popup it opens stays visible and can
// be read. The stored 1 and its text must not move, since a count belongs to a finished video and
// not to a request.
TEST_F(VideoOffersTest, NoVideoChangesNoCount) {
    state::write(kModes.count, 1);
    start();
    offers().UnlockAllModes();
    EXPECT_TRUE(shown("popup"));
    EXPECT_EQ(text("popup/message"), "Try again later.");
    EXPECT_EQ(sprite("popup/heading"), "ui/video_not_available");
    EXPECT_EQ(state::read(kModes.count), 1);
    EXPECT_EQ(text("tModes"), "1 / 3");
}

// The panel may mark all levels as unlocked only when both modes have reached a published count
// above 0. No video is watched; the result comes from starting the scene.
TEST_F(VideoOffersTest, AllLevelsPanelWaitsForThePublishedLevelCount) {
    struct Case {
        int published;  // by the daily reward as the scene starts
        int unlockedM1, unlockedM2;
        bool allLevels;
    };
    // With 19 published, 19 and 19 match, while 19 and 3 do not because the second mode falls
    // short. In the last row 0 equals 0, but a count of 0 means unknown and must not set the flag.
    const Case cases[] = {
        {19, 0, 0, false},  // a new player: nothing unlocked, although 0 == 0 before publishing
        {19, 19, 19, true},
        {19, 19, 3, false},
        {0, 0, 0, false},  // never published: not known, not all unlocked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.published) + " " + std::to_string(c.unlockedM1) + " " +
                     std::to_string(c.unlockedM2));
        store.deleteAll();
        // A 0 in the table leaves the key unwritten, as it is for a new player, instead of storing
        // a 0.
        if (c.unlockedM1) state::write(state::kUnlockedLevelM1, c.unlockedM1);
        if (c.unlockedM2) state::write(state::kUnlockedLevelM2, c.unlockedM2);
        start(c.published, "UnlockAllLevels");
        EXPECT_EQ(state::isSet(state::kUnlockAllLevels), c.allLevels);
    }
}

// The modes can be unlocked without this panel's offer. The panel then copies that into its own
// flag as the scene starts, and closes the button without any video.
TEST_F(VideoOffersTest, ModesPanelMarksModesUnlockedElsewhere) {
    state::set(state::kUnlockedModes);
    start(19, "UnlockAllModes");
    EXPECT_TRUE(state::isSet(state::kUnlockAllModes));
    EXPECT_FALSE(usable("bModes"));
}

}  // namespace
}  // namespace menustest
