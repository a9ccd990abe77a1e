#include <optional>

#include "MenuSceneFixture.h"
#include "game/menus/DailyReward.h"

namespace menustest {
namespace {

using game::ScoreManager;
namespace state = game::state;

class DailyRewardTest : public MenuSceneFixture {
protected:
    // The reward canvas with seven day buttons (each with its due highlight), the collected
    // panel with its label, the offer panel, and the coin counter.
    void start() {
        Json days = Json::array();
        Json refs = Json::array();
        for (int d = 0; d < 7; ++d) {
            const std::string id = "day" + std::to_string(d);
            days.push_back({{"id", id},
                            {"name", id},
                            {"components",
                             {{{"type", "Image"}},
                              {{"type", "Button"}, {"fields", {{"interactable", false}}}}}},
                            {"children", {{{"name", "Due"}, {"active", false}}}}});
            refs.push_back("#" + id);
        }
        Json objects = coinCounter();
        objects.push_back(object("reward", "DailyReward",
                                 {{"RewardsPanel", "#panel"},
                                  {"dayRewardButton", refs},
                                  {"RewardCollectedPanel", "#collected"},
                                  {"totalLevels", 19},
                                  {"RewardCanvs", "#canvas"},
                                  {"unlockEverythingCanvas", "#offer"}}));
        objects.push_back({{"id", "canvas"},
                           {"name", "Canvas"},
                           {"active", false},
                           {"children",
                            {{{"id", "panel"},
                              {"name", "Panel"},
                              {"active", false},
                              {"components", {{{"type", "Image"}}}},
                              {"children", days}},
                             {{"id", "collected"},
                              {"name", "Collected"},
                              {"active", false},
                              {"components", {{{"type", "Image"}}}},
                              {"children",
                               {{{"name", "Picture"}, {"components", {{{"type", "Image"}}}}},
                                {{"name", "Message"}, {"components", {{{"type", "Text"}}}}}}}}}}});
        objects.push_back({{"id", "offer"}, {"name", "Offer"}, {"active", false}});
        load(objects);
    }
    // The day whose button can be pressed, or nothing when the offer panel shows instead.
    std::optional<int> dueDay() {
        if (!shown("Canvas")) {
            EXPECT_TRUE(shown("Offer"));
            return std::nullopt;
        }
        EXPECT_FALSE(shown("Offer"));
        std::optional<int> due;
        for (int d = 0; d < 7; ++d) {
            const std::string path = "Canvas/Panel/day" + std::to_string(d);
            const bool usable = button(path).isInteractable();
            EXPECT_EQ(shown(path + "/Due"), usable) << d;
            if (!usable) continue;
            EXPECT_FALSE(due) << "two days are usable";
            due = d;
        }
        return due;
    }
    void collect(int day) { button("Canvas/Panel/day" + std::to_string(day)).click(); }
};

TEST_F(DailyRewardTest, VisitsOverTwoWeeksPayTheCycleInOrderOncePerDayAndStartOver) {
    struct Visit {
        int daysLater;           // since the visit before
        std::optional<int> due;  // the usable day button, or the offer panel
        int paid;
    };
    const Visit visits[] = {
        {0, 0, 200},           // the very first start: due at once
        {0, std::nullopt, 0},  // the same day again
        {3, 1, 500},           // a missed day does not skip or reset the cycle
        {1, 2, 800},          {1, 3, 1000}, {1, 4, 1500}, {1, 5, 2000},
        {1, 6, 2500},         {1, 0, 200},  // past the seventh day the cycle begins again
    };
    int balance = 0;
    int n = 0;
    for (const Visit& v : visits) {
        SCOPED_TRACE("visit " + std::to_string(n++));
        os.advanceDays(v.daysLater);
        start();
        EXPECT_EQ(dueDay(), v.due);
        if (v.due) {
            collect(*v.due);
            EXPECT_TRUE(shown("Canvas/Collected"));
            EXPECT_EQ(text("Canvas/Collected/Message"),
                      "You Got " + std::to_string(v.paid) + " Coins");
        }
        balance += v.paid;
        EXPECT_EQ(ScoreManager::TotalCoins, balance);
        EXPECT_EQ(text("coins"), std::to_string(balance));
    }
    EXPECT_EQ(state::read(state::kTotalNumberOfLevels), 19);
}

TEST_F(DailyRewardTest, ACollectedDayCanNeitherBeClickedNorPressedAgain) {
    start();
    collect(0);
    EXPECT_FALSE(button("Canvas/Panel/day0").isInteractable()) << "focus and Enter pass over it";
    EXPECT_FALSE(shown("Canvas/Panel/day0/Due"));
    collect(0);  // a click that reaches it anyway pays nothing
    EXPECT_EQ(ScoreManager::TotalCoins, 200);
    EXPECT_EQ(state::read(state::kCollectedDay), 1);
}

TEST_F(DailyRewardTest, TheYearChangeKeepsTheRewardComing) {
    // Collected on the last day of a year, due on the first of the next: "NextDay" alone
    // (366, then day 1) would wait until next December.
    for (int year : {2026, 2028}) {  // a common year and a leap year
        SCOPED_TRACE(year);
        store.deleteAll();
        ScoreManager::TotalCoins = 0;
        ASSERT_TRUE(os.setNow(year, 12, 31, 20));
        start();
        collect(0);
        ASSERT_TRUE(os.setNow(year, 12, 31, 23, 59));
        start();
        EXPECT_EQ(dueDay(), std::nullopt) << "later the same evening";
        ASSERT_TRUE(os.setNow(year + 1, 1, 1, 0, 5));
        start();
        EXPECT_EQ(dueDay(), 1);
    }
}

TEST_F(DailyRewardTest, AStoreFromBeforeTheDatedKeyKeepsWorking) {
    struct Case {
        int month, day;  // of 2027, a common year
        int nextDay;     // the old day-of-year key, alone
        std::optional<int> due;
    };
    const Case cases[] = {
        {1, 1, 366, 0},             // collected on 31 December: past every day of this year
        {6, 1, 100, 0},             // day 152 is past day 100
        {3, 1, 100, std::nullopt},  // day 60 is before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextDay);
        store.deleteAll();
        state::write(state::kNextDay, c.nextDay);
        ASSERT_TRUE(os.setNow(2027, c.month, c.day, 9));
        start();
        EXPECT_EQ(dueDay(), c.due);
    }
}

TEST_F(DailyRewardTest, ADueDateStoredWithoutTheOldKeyIsNotTakenForAFirstStart) {
    state::write(state::kNextRewardDate, 20260311);  // tomorrow
    start();
    EXPECT_EQ(dueDay(), std::nullopt);
    EXPECT_EQ(state::read(state::kNextRewardDate), 20260311);
}

TEST_F(DailyRewardTest, AStoredDayOutsideTheCycleOffersTheFirstDay) {
    struct Case {
        int stored;
        int offered;
    };
    for (const Case& c : {Case{-3, 0}, Case{7, 0}, Case{1000, 0}, Case{4, 4}}) {
        SCOPED_TRACE(c.stored);
        store.deleteAll();
        state::write(state::kCollectedDay, c.stored);
        start();
        EXPECT_EQ(dueDay(), c.offered);
        collect(c.offered);
        EXPECT_EQ(state::read(state::kCollectedDay), c.offered + 1);
    }
}

TEST_F(DailyRewardTest, ClosingTheRewardShowsTheOffer) {
    start();
    game::DailyReward& reward = *obj("reward").getComponent<game::DailyReward>();
    reward.hideTarget(&obj("Canvas"));
    EXPECT_FALSE(shown("Canvas"));
    EXPECT_TRUE(shown("Offer"));
}

}  // namespace
}  // namespace menustest
