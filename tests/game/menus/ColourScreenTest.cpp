/*
 * Drives the colour screen through its public handlers and checks what it shows, what it stores
 * and which scene follows. A colour is unlocked by its own "Paint" key, while "carTextureNumber"
 * holds the colour the vehicle wears; looking at a locked colour changes neither. Tests that loop
 * over cases unload the scenes and empty the store before each one, then set up the keys, and only
 * then open the screen, because it picks its first colour from the store as it opens.
 */
#include <optional>

#include "GarageFixture.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

using Names = std::vector<std::string>;

class ColourScreen : public GarageFixture {
protected:
    // The badge marks a colour that is still locked.
    bool badge(int colour) { return shown("ColourScreen/S" + std::to_string(colour) + "/Badge"); }
    // Both ways to unlock have to show and Play has to be hidden. This is not the plain opposite
    // of offersPlay(): a screen showing a mix of the buttons fails both.
    bool offersUnlock() {
        return shown("ColourScreen/UnlockCoins") && shown("ColourScreen/UnlockVideo") &&
               !shown("ColourScreen/Play");
    }
    bool offersPlay() {
        return !shown("ColourScreen/UnlockCoins") && !shown("ColourScreen/UnlockVideo") &&
               shown("ColourScreen/Play");
    }
    std::string resultPicture() {
        return runtime.find("ColourScreen/Result/Picture")
            ->getComponent<platform::ui::Image>()
            ->sprite.name;
    }
    // The balance lives in two places, the store and the static in ScoreManager. Emptying the
    // store does not touch the static, so both are set together.
    void giveCoins(int coins) {
        state::write(state::kTotalCoins, coins);
        ScoreManager::TotalCoins = coins;
    }
};

TEST_F(ColourScreen, OpensOnTheColourTheVehicleWearsWithColourZeroAlwaysUnlocked) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool storedUnlocked;
        int opensOn;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, false, 0},
        {"an unlocked colour", 2, true, 2},
        {"a colour still locked", 2, false, 0},
        {"past the list", 3, true, 0},
        {"negative", -1, true, 0},
    };
    // Colour 0 is the fallback for a missing, locked or out-of-range number. With three colours
    // the valid numbers are 0 to 2, so 3 and -1 both open on 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.unloadAll();
        store.deleteAll();
        if (c.stored) state::write(state::kCarTextureNumber, *c.stored);
        // Always colour 2, whatever number is stored: in the cases 3 and -1 it is unlocked and the
        // screen still opens on 0.
        if (c.storedUnlocked) store.setInt("Paint2", 1);
        openColours();
        // Opening the screen stores the unlock of colour 0 itself, as the store was emptied just
        // before.
        EXPECT_EQ(store.getInt("Paint0"), 1);
        EXPECT_EQ(colours().ColorIndex, c.opensOn);
        // Only the second material carries the paint; the first stays "car_base".
        EXPECT_EQ(paint(), (Names{"car_base", "paint_" + std::to_string(c.opensOn)}));
        EXPECT_TRUE(offersPlay());
        EXPECT_EQ(text("ColourScreen/Price"), "Free");
        EXPECT_FALSE(badge(0));
        EXPECT_TRUE(badge(1));
        EXPECT_EQ(badge(2), !c.storedUnlocked);
    }
}

TEST_F(ColourScreen, ALockedColourShowsAtOnceWithItsPriceAndStoresNothing) {
    openColours();
    colours().SelectedColor(1);
    EXPECT_EQ(paint(), (Names{"car_base", "paint_1"}));
    EXPECT_EQ(text("ColourScreen/Price"), "500");
    EXPECT_TRUE(offersUnlock());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shown("ColourScreen/S" + std::to_string(k) + "/Selected"), k == 1);
    // The locked colour is on the vehicle for show only: neither the colour worn nor an unlock is
    // written.
    EXPECT_FALSE(store.hasKey("carTextureNumber"));
    EXPECT_FALSE(store.hasKey("Paint1"));

    colours().SelectedColor(7);  // no such colour
    // A number past the list is ignored, so colour 1 stays on show.
    EXPECT_EQ(colours().ColorIndex, 1);
}

TEST_F(ColourScreen, CoinsUnlockAColourOnlyWhenTheBalanceCoversItsPrice) {
    struct Case {
        const char* name;
        int coins;
        bool unlocked;
        int coinsAfter;
    };
    const Case cases[] = {
        {"exactly the price", 500, true, 0},
        {"one short", 499, false, 499},
        {"more than enough", 1200, true, 700},
    };
    // Colour 1 costs 500. The price is compared inclusively: 500 coins buy it and leave 0, 499 buy
    // nothing and stay 499, and 1200 leave 700.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.unloadAll();
        store.deleteAll();
        giveCoins(c.coins);
        openColours();
        colours().SelectedColor(1);
        colours().UnlockColorwithCoins();
        // After a refusal the key is absent, which getInt reads as 0.
        EXPECT_EQ(store.getInt("Paint1"), c.unlocked ? 1 : 0);
        EXPECT_EQ(store.getInt("TotalCoins"), c.coinsAfter);
        EXPECT_EQ(text("ColourScreen/Coins"), std::to_string(c.coinsAfter));
        // Buying a colour also puts it on: the key for the colour worn appears together with the
        // unlock.
        EXPECT_EQ(store.hasKey("carTextureNumber"), c.unlocked);
        EXPECT_EQ(shown("ColourScreen/NotEnoughCoins"), !c.unlocked);
        EXPECT_EQ(badge(1), !c.unlocked);
        EXPECT_EQ(c.unlocked ? offersPlay() : offersUnlock(), true);
        EXPECT_EQ(shown("ColourScreen/Result"), c.unlocked);
        if (c.unlocked) {
            EXPECT_EQ(text("ColourScreen/Result/Text"), "You have Unlocked new color");
            EXPECT_EQ(resultPicture(), "ui/success_pop");
            EXPECT_EQ(text("ColourScreen/Price"), "Free");
            // With 1200 coins the 700 left would cover the price again, so this case shows that an
            // unlocked colour is not charged twice.
            colours().UnlockColorwithCoins();  // a second press never charges again
            EXPECT_EQ(store.getInt("TotalCoins"), c.coinsAfter);
        }
    }
}

TEST_F(ColourScreen, AVideoUnlocksTheColourAskedForOnlyWhenWatched) {
    openColours();
    colours().SelectedColor(2);
    colours().UnlockColorwithVideo();  // no video is loaded
    // Asking for a video is not enough; the unlock is written by the watched callback.
    EXPECT_FALSE(store.hasKey("Paint2"));
    EXPECT_TRUE(shown("ColourScreen/Result"));
    EXPECT_EQ(text("ColourScreen/Result/Text"), " Video not available.Please try again later");
    EXPECT_EQ(resultPicture(), "ui/video_available");

    // Had it been watched: the reward arrives after the player looked at another colour.
    colours().SelectedColor(1);
    colours().SelectedColor(2);
    colours().UnlockColorwithVideo();
    colours().SelectedColor(1);
    // Called by hand in place of a finished video. The reward belongs to colour 2, which was on
    // show when the video was asked for, and not to colour 1, which is on show now.
    WatchVideo::currentVideoWatchedCallback();
    EXPECT_EQ(store.getInt("Paint2"), 1);
    EXPECT_FALSE(store.hasKey("Paint1"));
    // The vehicle gets the colour that was unlocked even though another one is being looked at.
    EXPECT_EQ(store.getInt("carTextureNumber"), 2);
    EXPECT_FALSE(badge(2));
    EXPECT_EQ(text("ColourScreen/Result/Text"), "You have Unlocked new color");
    EXPECT_TRUE(offersUnlock()) << "colour 1, still locked, is the one on show";
}

TEST_F(ColourScreen, FreeCoinsArePaidOnlyForAWatchedVideo) {
    giveCoins(30);
    openColours();
    colours().GetFreeCoins();
    // The request alone leaves the 30 coins as they are; the callback below adds 1000 and makes
    // 1030.
    EXPECT_EQ(store.getInt("TotalCoins"), 30);
    EXPECT_EQ(text("ColourScreen/Result/Text"), "Please try again later");
    WatchVideo::currentVideoWatchedCallback();
    EXPECT_EQ(store.getInt("TotalCoins"), 1030);
    EXPECT_EQ(text("ColourScreen/Coins"), "1030");
    EXPECT_EQ(text("ColourScreen/Result/Text"), "You got 1000 coins");
    EXPECT_EQ(resultPicture(), "ui/success_pop");
}

TEST_F(ColourScreen, PlayKeepsOnlyAnUnlockedColourAndGoesOnToTheLevelList) {
    struct Case {
        const char* name;
        std::vector<int> picks;
        int kept;
    };
    // Paint2 is unlocked, Paint1 is not; the vehicle wears colour 2 when the screen opens.
    const Case cases[] = {
        {"no pick keeps the colour worn", {}, 2},
        {"an unlocked pick", {0}, 0},
        {"a locked colour on show", {1}, 2},
        {"a locked colour after an unlocked pick", {0, 1}, 0},
    };
    // Going on to the level list works in each case; only the stored colour differs. The picks 0
    // then 1 keep 0, the last unlocked choice, and do not fall back to the 2 worn at the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.unloadAll();
        store.deleteAll();
        store.setInt("Paint2", 1);
        state::write(state::kCarTextureNumber, 2);
        openColours();
        for (int pick : c.picks) colours().SelectedColor(pick);
        colours().PlayNow();
        // The scene is checked after two frames and not straight after PlayNow().
        runtime.runFrames(2);
        EXPECT_EQ(store.getInt("carTextureNumber"), c.kept);
        EXPECT_EQ(scene(), "LevelSelector");
    }
}

TEST_F(ColourScreen, TheCameraSettlesExactlyOnTheShownColoursPose) {
    openColours();
    colours().SelectedColor(1);
    // Long enough for the camera to finish its move.
    runtime.runFrames(240);
    const auto& cam = runtime.find("ColourScreen/Camera")->transform();
    const auto& pose = runtime.find("ColourScreen/Pose1")->transform();
    // Compared exactly, without a tolerance: a move that only creeps closer to the pose would fail
    // here.
    EXPECT_EQ(cam.position(), pose.position());
    EXPECT_EQ(cam.rotation(), pose.rotation());
}

TEST_F(ColourScreen, EscapeClosesAPopupFirstAndThenGoesBackToTheMainMenu) {
    openColours();
    colours().FreeUnlock();
    ASSERT_TRUE(shown("ColourScreen/UnlockOffer"));
    scripted.tap(platform::input::Key::Escape);
    runtime.runFrames(3);
    EXPECT_FALSE(shown("ColourScreen/UnlockOffer"));
    // The first Escape is used up by the popup, so the scene must not have changed yet.
    EXPECT_EQ(scene(), "InappPurchase");
    scripted.tap(platform::input::Key::Escape);
    runtime.runFrames(3);
    EXPECT_EQ(scene(), "MainMenu");
}

}  // namespace
}  // namespace game
