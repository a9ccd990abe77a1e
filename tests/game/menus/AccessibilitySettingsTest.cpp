/*
 * Runs the accessibility page against a store in memory. The fixture wires three size toggles and
 * two switches to the page. The tests open the panel with reopen(), call the page's setters
 * directly and compare the stored keys, the text scale and the toggles. The current store and the
 * text scale are static and outlive a test, so the destructor puts both back.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/menus/AccessibilitySettings.h"
#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/UiSettings.h"

namespace {

using namespace platform;

// The accessibility page: three size toggles, reduce motion and subtitles.
struct AccessibilityPage : ::testing::Test {
    AccessibilityPage() {
        store::PersistentStore::setCurrent(&store);
        panel.setActive(false);  // as in the scenes, until the settings open it
        for (const char* name : {"Size100", "Size125", "Size150"})
            page.textSizeToggles.push_back(&toggle(name));
        page.reduceMotionToggle = &toggle("ReduceMotion");
        page.subtitlesToggle = &toggle("Subtitles");
    }
    ~AccessibilityPage() override {
        // The store is a member and dies with the fixture, so the static pointer to it has to be
        // cleared first. A scale of 1.5 left behind would also fail the test of the defaults.
        store::PersistentStore::setCurrent(nullptr);
        ui::UiSettings::setTextScale(1.0f);
    }
    ui::Toggle& toggle(const char* name) {
        return rt.createObject(name, &panel).addComponent<ui::Toggle>();
    }
    // One digit per toggle in the order 100, 125, 150, so "010" means that only 125 is on.
    std::string sizesOn() const {
        std::string on;
        for (const auto& t : page.textSizeToggles) on += t->isOn ? "1" : "0";
        return on;
    }
    // The panel shown (again), as the settings do each time they open it.
    void reopen() {
        panel.setActive(false);
        panel.setActive(true);
        rt.frame();
    }

    // Members are initialised in this order: the runtime has to come before panel and page, which
    // refer to objects it creates.
    Runtime rt;
    store::MemoryStore store;
    SceneObject& panel = rt.createObject("Accessibility");
    game::AccessibilitySettings& page = panel.addComponent<game::AccessibilitySettings>();
};

TEST_F(AccessibilityPage, DefaultsAreTheNormalSizeWithMotionAndNoCaptions) {
    reopen();
    EXPECT_EQ(sizesOn(), "100");
    EXPECT_FALSE(page.reduceMotionToggle->isOn);
    EXPECT_FALSE(page.subtitlesToggle->isOn);
    EXPECT_EQ(ui::UiSettings::textScale(), 1.0f);
}

TEST_F(AccessibilityPage, ASizeIsStoredPutOnTheTextsAtOnceAndShownAsTheOneChosen) {
    reopen();
    page.SetTextSize(150);
    EXPECT_EQ(store.getInt("TextSize"), 150);
    EXPECT_EQ(ui::UiSettings::textScale(), 1.5f);
    EXPECT_EQ(sizesOn(), "001");
    // A click on the chosen one turns its toggle off; it shows on again and nothing changes.
    page.textSizeToggles[2]->setIsOnWithoutNotify(false);
    page.SetTextSize(150);
    EXPECT_EQ(sizesOn(), "001");

    ui::UiSettings::setTextScale(1.0f);  // a new start of the game
    // Static, so the stored 150 becomes the scale 1.5 without going through the page.
    game::AccessibilitySettings::applyStored();
    EXPECT_EQ(ui::UiSettings::textScale(), 1.5f);
}

TEST_F(AccessibilityPage, ASizeTheGameDoesNotOfferIsRefusedAndADamagedStoredOneReadsAsNormal) {
    reopen();
    page.SetTextSize(125);
    // 175 has no toggle: the stored 125 and its toggle both stay.
    page.SetTextSize(175);
    EXPECT_EQ(store.getInt("TextSize"), 125);
    EXPECT_EQ(sizesOn(), "010");
    // Written past SetTextSize, which would have refused it, so the reading side is what gets
    // tested here.
    store.setInt("TextSize", 400);
    reopen();
    EXPECT_EQ(sizesOn(), "100");
    game::AccessibilitySettings::applyStored();
    EXPECT_EQ(ui::UiSettings::textScale(), 1.0f);
}

TEST_F(AccessibilityPage, TheSwitchesAreStoredAndShownWhenThePageOpensAgain) {
    reopen();
    page.SetReduceMotion(true);
    page.SetSubtitles(true);
    EXPECT_TRUE(game::state::isSet(game::state::kReduceMotion));
    EXPECT_TRUE(game::state::isSet(game::state::kSubtitles));
    // Both toggles are put off by hand, so finding them on after reopen() shows that the page read
    // the store.
    page.reduceMotionToggle->setIsOnWithoutNotify(false);
    page.subtitlesToggle->setIsOnWithoutNotify(false);
    reopen();
    EXPECT_TRUE(page.reduceMotionToggle->isOn);
    EXPECT_TRUE(page.subtitlesToggle->isOn);
    page.SetSubtitles(false);
    EXPECT_FALSE(game::state::isSet(game::state::kSubtitles));
}

}  // namespace
