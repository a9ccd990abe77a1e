/*
 * Checks the garage from the player's side: a test fills the store, opens the scene, calls button
 * handlers or taps a key, and compares labels, visible objects, balances and stored keys. Balances
 * are read straight after a purchase, with no frame between, which proves that memory, store and
 * label change together. Key presses and scene changes are given frames first. Loops that reopen
 * the garage share one fixture, so each round unloads the scene and empties the store before it
 * sets its own values.
 */
#include <climits>
#include <optional>

#include "GarageFixture.h"
#include "platform/audio/AudioClip.h"

namespace game {
namespace {

class Garage : public GarageFixture {
protected:
    // The clip names are those the scene text gives as clickSound, buyClip and errorClip, so the
    // three sounds can be found by name.
    void SetUp() override {
        GarageFixture::SetUp();
        for (const char* clip : {"sounds/click", "sounds/buy", "sounds/error"})
            audio.addClip(platform::audio::AudioClip({clip}, 0.2f));
    }
    // Lists clip names in the order they were recorded. Nothing here clears the record, so a
    // comparison covers the whole test up to that point.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> out;
        for (const auto& p : silence.plays()) out.push_back(p.clip);
        return out;
    }
};

TEST_F(Garage, AFirstStartOwnsVehicleZeroAndOffersItsSelectButtons) {
    openGarage();
    EXPECT_EQ(store.getInt("FirstRun"), 3);
    EXPECT_EQ(store.getInt("Car0"), 3);
    EXPECT_EQ(store.getInt("CarID"), 0);
    // The label reads Free for a price of 0 and, as the buying test shows, also for a vehicle with
    // a price that is owned.
    EXPECT_EQ(text("Garage/Price"), "Free");
    EXPECT_TRUE(shown("Garage/Select"));
    EXPECT_FALSE(shown("Garage/Buy"));
    EXPECT_FALSE(shown("Garage/Lock"));
    EXPECT_FALSE(shown("Garage/Prev"));
    EXPECT_TRUE(shown("Garage/Next"));
    EXPECT_TRUE(shown("V0"));
    EXPECT_FALSE(shown("V1"));
}

TEST_F(Garage, BrowsingShowsOneVehicleItsPriceAndItsCameraPointAndStopsAtBothEnds) {
    openGarage();
    const char* prices[] = {"Free", "1500", "3000", "7000", "9000"};
    // The garage opens on vehicle 0, so the first NextCar leads to 1 and the loop ends on 4, the
    // last one.
    for (int id = 1; id <= 4; ++id) {
        garage().NextCar();
        EXPECT_EQ(InAppPurchase::ID, id);
        EXPECT_EQ(store.getInt("CarID"), id);
        // Past the fixed texts of the first vehicles the label still shows what is charged.
        EXPECT_EQ(text("Garage/Price"), prices[id]);
        // A new store owns none of the vehicles 1 to 4, so each of them shows the lock and the buy
        // button and hides select.
        EXPECT_TRUE(shown("Garage/Lock") && shown("Garage/Buy") && !shown("Garage/Select"));
        // All five are compared in each round, so a vehicle left visible from the step before
        // fails as surely as one that never appears.
        for (int v = 0; v <= 4; ++v) EXPECT_EQ(shown("V" + std::to_string(v)), v == id) << id;
        EXPECT_EQ(garage().Camera->Player.get(), runtime.find("L" + std::to_string(id)));
    }
    EXPECT_FALSE(shown("Garage/Next"));
    // One press past the end. An ID of 5 would index beyond the five entries of every vehicle
    // list.
    garage().NextCar();
    EXPECT_EQ(InAppPurchase::ID, 4);
    EXPECT_TRUE(shown("V4"));

    // Four presses lead from vehicle 4 to 0, and the other two try the stop at the front.
    for (int i = 0; i < 6; ++i) garage().PrevCar();
    EXPECT_EQ(InAppPurchase::ID, 0);
    EXPECT_TRUE(shown("V0") && !shown("V1"));
    EXPECT_FALSE(shown("Garage/Prev"));
    EXPECT_TRUE(shown("Garage/Next"));
}

TEST_F(Garage, TheCameraGlidesToTheShownVehicleAndComesToRestOnItsPoint) {
    openGarage();
    garage().NextCar();
    // Long enough for the glide to be over. The exact comparison below then demands that the
    // camera is set onto its point, since easing that covers only part of the remaining way each
    // frame could stay a little short.
    runtime.runFrames(300);
    auto& cam = runtime.find("Garage/Camera")->transform();
    EXPECT_EQ(cam.position(), runtime.find("P1")->transform().position())
        << "exactly there, not creeping";
    // From P1 at (10, 2, 6) to L1 at (10, 0, 0) the direction is (0, -2, -6) before scaling, hence
    // an x near 0 and a negative z.
    const glm::vec3 seen = cam.forward();
    EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
    EXPECT_LT(seen.z, 0.0f) << "looking at vehicle 1's look-at point";
}

TEST_F(Garage, BuyingChargesThePriceOnceAndOnlyWhenTheBalanceCoversIt) {
    struct Case {
        const char* name;
        int balance;
        bool alreadyOwned;
        bool owned;
        int balanceAfter;
        bool refused;
    };
    // Vehicle 1 costs 1500. A balance of 5000 falls to 3500, one of 1499 stays as it is and opens
    // the popup, and an owned vehicle leaves 5000 untouched although it could be paid.
    const Case cases[] = {
        {"exactly the price", 1500, false, true, 0, false},
        {"one short", 1499, false, false, 1499, true},
        {"more than enough", 5000, false, true, 3500, false},
        {"already owned", 5000, true, true, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old scene goes before the store is emptied, so nothing of it remains to write into
        // this round. Balance and ownership come after the wipe and before the opening, which
        // reads them.
        runtime.unloadAll();
        store.deleteAll();
        state::write(state::kTotalScore, c.balance);
        if (c.alreadyOwned) state::setOwned(1);
        openGarage();
        garage().NextCar();
        garage().BuyCar();
        EXPECT_EQ(state::isOwned(1), c.owned);
        EXPECT_EQ(money().totalMoney, c.balanceAfter);
        EXPECT_EQ(store.getInt("TotalScore"), c.balanceAfter) << "stored at once";
        EXPECT_EQ(text("Garage/Money"), moneyText(c.balanceAfter));
        EXPECT_EQ(shown("Garage/NotEnough"), c.refused);
        EXPECT_EQ(text("Garage/Price"), c.owned ? "Free" : "1500");
        EXPECT_EQ(shown("Garage/Select"), c.owned);
        // The key is expected only when this round really bought something. Ownership set
        // beforehand through setOwned leaves it absent.
        EXPECT_EQ(store.hasKey("UnlockAllPlayer"), c.owned && !c.alreadyOwned);
    }
}

TEST_F(Garage, APurchaseAndARefusalEachPlayTheirSoundAtTheSoundVolume) {
    state::write(state::kSoundValue, 0.25f);
    // Pays for vehicle 1 at 1500 and leaves 500, too little for vehicle 2 at 3000, so a purchase
    // is followed by a refusal.
    state::write(state::kTotalScore, 2000);
    openGarage();
    garage().NextCar();
    garage().BuyCar();
    garage().NextCar();
    garage().BuyCar();
    runtime.frame();
    // The list must match in full, so the NextCar calls between the purchases may not add a sound
    // of their own.
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"sounds/buy", "sounds/error"}));
    for (const auto& p : silence.plays()) EXPECT_FLOAT_EQ(p.volume, 0.25f);
}

TEST_F(Garage, BoughtVehiclesStayOwnedOnLaterVisitsAndTheOfferOwnsThemAll) {
    // Exactly the price of vehicle 2. Vehicle 1 is passed by unbought, to show that ownership is
    // kept for each vehicle.
    state::write(state::kTotalScore, 3000);
    openGarage();
    garage().NextCar();
    garage().NextCar();
    garage().BuyCar();
    // The store is left as it is, so the second visit has nothing but the stored ownership to go
    // by.
    runtime.unloadAll();
    openGarage();
    garage().NextCar();
    EXPECT_TRUE(shown("Garage/Buy")) << "vehicle 1 was never bought";
    garage().NextCar();
    EXPECT_EQ(text("Garage/Price"), "Free");
    EXPECT_TRUE(shown("Garage/Select"));

    // Set while vehicle 2 is on show. Vehicle 3 was never bought, yet the next step must offer it
    // as owned, so the flag has to count without reopening the garage.
    state::set(state::kUnlockedCars);
    garage().NextCar();
    EXPECT_EQ(text("Garage/Price"), "Free");
    EXPECT_FALSE(shown("Garage/Buy"));
}

TEST_F(Garage, SelectStoresTheVehicleAndLeadsToTheLevelListOnlyForAnOwnedOne) {
    state::write(state::kTotalScore, 1500);
    openGarage();
    garage().NextCar();
    // The balance would cover vehicle 1, but selecting must neither buy it nor leave the garage.
    garage().SelectCar();
    runtime.runFrames(2);
    EXPECT_EQ(scene(), "InappPurchase") << "a locked vehicle cannot be played";

    garage().BuyCar();
    garage().SelectCar();
    garage().SelectCar();  // a second press while leaving changes nothing
    runtime.runFrames(2);
    EXPECT_EQ(scene(), "LevelSelector");
    EXPECT_EQ(store.getInt("CarID"), 1);
}

TEST_F(Garage, AStoredOrSharedVehicleIndexOutsideTheRowReadsAsVehicleZero) {
    // Valid indexes are 0 to 4, so -1 and 5 lie just outside on either side and 1000000 far
    // beyond.
    for (int bad : {-1, 5, 1000000}) {
        SCOPED_TRACE(bad);
        runtime.unloadAll();
        store.deleteAll();
        InAppPurchase::ID = bad;
        openGarageAsLeft();
        EXPECT_EQ(InAppPurchase::ID, 0);
        EXPECT_TRUE(shown("V0"));
        // Opening has already brought the shared index back to 0. The stored one is spoilt only
        // now, so storedCarId and the colour screen meet a bad value of their own.
        state::write(state::kCarId, bad);
        EXPECT_EQ(InAppPurchase::storedCarId(5), 0);
        garage().OpenColours();
        runtime.frame();
        EXPECT_EQ(
            runtime.find("ColourScreen/Car")->getComponent<platform::render::MeshRenderer>()->model,
            0);
    }
}

TEST_F(Garage, TheVideoOfferPaysAHundredOnlyForAWatchedVideo) {
    // Far below the 1500 of vehicle 1, so BuyCar is refused and brings up the popup with the
    // offer.
    state::write(state::kTotalScore, 10);
    openGarage();
    garage().NextCar();
    garage().BuyCar();
    ASSERT_TRUE(shown("Garage/NotEnough"));

    garage().WatchVideo();  // no video is loaded
    EXPECT_EQ(money().totalMoney, 10);
    EXPECT_FALSE(shown("Garage/NotEnough"));
    EXPECT_TRUE(shown("Garage/NoVideo"));

    // Closes the popups and has the purchase refused again, so the second request starts from the
    // same state as the first.
    garage().NotEnoughCoinsPanelOff();
    garage().BuyCar();
    garage().WatchVideo();
    ASSERT_TRUE(WatchVideo::currentVideoWatchedCallback);
    // The reward turns 10 into 110, and store and label must follow without a frame.
    WatchVideo::currentVideoWatchedCallback();  // the same request, had the video been watched
    EXPECT_EQ(money().totalMoney, 110);
    EXPECT_EQ(store.getInt("TotalScore"), 110);
    EXPECT_EQ(text("Garage/Money"), "110");
    EXPECT_FALSE(shown("Garage/NotEnough"));
}

TEST_F(Garage, EscapeClosesAnOpenPopupFirstAndOnlyThenGoesBackToTheMainMenu) {
    openGarage();
    garage().NextCar();
    garage().BuyCar();
    ASSERT_TRUE(shown("Garage/NotEnough"));
    // With a popup open, the key may only close it. Three frames leave room for an unwanted change
    // to the main menu to show up.
    scripted.tap(platform::input::Key::Escape);
    runtime.runFrames(3);
    EXPECT_FALSE(shown("Garage/NotEnough"));
    EXPECT_EQ(scene(), "InappPurchase");

    scripted.tap(platform::input::Key::Escape);
    runtime.runFrames(3);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(Garage, MoneyShowsPlainBelow51AndGroupedInThreesFromThereOn) {
    struct Case {
        int money;
        const char* shown;
    };
    // The values 50 and 51 stand on both sides of the switch in format, though a comma first
    // appears at 1000. The negative value falls on the plain side, and INT_MAX is the longest
    // positive text.
    for (const Case& c :
         {Case{0, "0"}, Case{50, "50"}, Case{51, "51"}, Case{999, "999"}, Case{1000, "1,000"},
          Case{1234567, "1,234,567"}, Case{-5, "-5"}, Case{INT_MAX, "2,147,483,647"}})
        EXPECT_EQ(moneyText(c.money), c.shown) << c.money;
}

TEST_F(Garage, MoneyNeverWrapsPastTheIntLimits) {
    state::write(state::kTotalScore, INT_MAX - 10);
    openGarage();
    // SetMoney adds to the balance. The sum would pass INT_MAX by 90, and signed overflow is
    // undefined in C++, so the limit has to apply before the addition wraps.
    money().SetMoney(100);
    EXPECT_EQ(money().totalMoney, INT_MAX);
    EXPECT_EQ(store.getInt("TotalScore"), INT_MAX);
}

TEST_F(Garage, TheDeveloperKeysActOnlyWhenSwitchedOn) {
    struct Case {
        const char* name;
        bool debugKeys;
        platform::input::Key key;
        int moneyAfter;
        bool storeKept;
    };
    // E adds 1000000 to the 250 and leaves the store in place. H empties the store, so the balance
    // reads 0 and the saved level is gone.
    const Case cases[] = {
        {"E off", false, platform::input::Key::E, 250, true},
        {"E on", true, platform::input::Key::E, 1000250, true},
        {"H off", false, platform::input::Key::H, 250, true},
        {"H on", true, platform::input::Key::H, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.unloadAll();
        store.deleteAll();
        state::write(state::kTotalScore, 250);
        state::write(state::kTotalCoins, 70);
        // A key that has no part in the balances, so its presence afterwards tells whether the
        // whole store was emptied.
        state::write(state::kSavedLevelM1, 4);
        state::DeveloperSettings::debugKeys = c.debugKeys;
        openGarage();
        scripted.tap(c.key);
        runtime.runFrames(2);
        EXPECT_EQ(money().totalMoney, c.moneyAfter);
        EXPECT_EQ(text("Garage/Money"), moneyText(c.moneyAfter)) << "the label follows at once";
        EXPECT_EQ(store.hasKey("SavedLevel_M1"), c.storeKept);
        if (c.storeKept) {
            EXPECT_EQ(store.getInt("TotalScore"), c.moneyAfter);
            EXPECT_EQ(ScoreManager::TotalCoins, 70);
        } else {
            // Nothing in memory writes the old balances back at the next change.
            EXPECT_EQ(ScoreManager::TotalCoins, 0);
            EXPECT_EQ(text("Garage/Coins"), "0");
            // Had the old 70 and 250 survived in memory, adding 5 would store 75 and 255. Reading
            // 5 for both proves that the memory was reset too.
            ScoreManager::instance->AddPoints(5);
            money().SetMoney(5);
            EXPECT_EQ(store.getInt("TotalCoins"), 5);
            EXPECT_EQ(store.getInt("TotalScore"), 5);
        }
    }
}

}  // namespace
}  // namespace game
