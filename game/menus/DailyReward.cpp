/*
 * Decides at scene start whether today's coins are due and pays them on a click. The start routine
 * repairs the collected count and fills in a first due date, then either shows the offer canvas or
 * arms the one day button whose index is the collected count. That button's click runs
 * CollectReward, which locks the buttons, adds the coins, and stores tomorrow as the next due date
 * and a count raised by one. CollectReward relies on _Today, which the start routine sets.
 */
#include "DailyReward.h"

#include <array>
#include <string>

#include "game/balances/ScoreManager.h"
#include "game/state/Keys.h"
#include "platform/os/Os.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

struct DayReward {
    int coins;
    const char* message;
};

// Indexed by day from 0, so the third day, index 2, pays 800; each message spells out its amount
// and must change with it.
constexpr std::array<DayReward, 7> kRewards{{{200, "You Got 200 Coins"},
                                             {500, "You Got 500 Coins"},
                                             {800, "You Got 800 Coins"},
                                             {1000, "You Got 1000 Coins"},
                                             {1500, "You Got 1500 Coins"},
                                             {2000, "You Got 2000 Coins"},
                                             {2500, "You Got 2500 Coins"}}};

int daysInYear(int year) {
    return platform::os::DateTime::isLeapYear(year) ? 366 : 365;
}

}  // namespace

void DailyReward::describe(platform::Schema<DailyReward>& s) {
    s.field("RewardsPanel", &DailyReward::RewardsPanel)
        .field("dayRewardButton", &DailyReward::dayRewardButton)
        .field("RewardCollectedPanel", &DailyReward::RewardCollectedPanel)
        .field("totalLevels", &DailyReward::totalLevels)
        .field("RewardCanvs", &DailyReward::RewardCanvs)
        .field("unlockEverythingCanvas", &DailyReward::unlockEverythingCanvas)
        .op("CollectReward", &DailyReward::CollectReward)
        .op("hideTarget", &DailyReward::hideTarget)
        .op("GetR", &DailyReward::GetR);
}

// The year stands highest and the day lowest, so the numbers sort as the dates do: 9 March 2024
// gives 20240309, below 20240401.
int DailyReward::dateNumber(const platform::os::DateTime& date) {
    return date.year * 10000 + date.month * 100 + date.day;
}

bool DailyReward::rewardDue(const platform::os::DateTime& today) {
    if (auto due = state::readIfPresent(state::kNextRewardDate)) return dateNumber(today) >= *due;
    const int nextDay = state::read(state::kNextDay);
    // Collected on the last day of a year: the number is past every day of this one.
    return today.dayOfYear >= nextDay || nextDay > daysInYear(today.year);
}

void DailyReward::onStart() {
    startRoutine(startRoutine_());
}

platform::Routine DailyReward::startRoutine_() {
    state::write(state::kTotalNumberOfLevels, totalLevels);
    co_await platform::Seconds{0};
    const int buttons = static_cast<int>(dayRewardButton.size());
    const int collected = state::read(state::kCollectedDay);
    // Closes the cycle: after the last of seven buttons the count is 7, and the next start takes
    // it back to 0.
    if (collected >= buttons || collected < 0) state::write(state::kCollectedDay, 0);
    const platform::os::DateTime today = platform::os::Os::current().now();
    // With neither key stored, today becomes the due date, so the first start offers a reward at
    // once.
    if (!state::readIfPresent(state::kNextDay) && !state::readIfPresent(state::kNextRewardDate)) {
        state::write(state::kNextDay, today.dayOfYear);
        state::write(state::kNextRewardDate, dateNumber(today));
    }
    _NextDay = state::read(state::kNextDay);
    _Today = today.dayOfYear;
    if (!rewardDue(today)) {
        platform::setShown(RewardCanvs, false);
        platform::setShown(unlockEverythingCanvas, true);
        co_return;
    }
    platform::setShown(RewardCanvs, true);
    platform::setShown(RewardsPanel, true);
    // Locking first also drops earlier listeners, so the one button armed below ends up with a
    // single listener.
    lockDayButtons();
    const int d = state::read(state::kCollectedDay);
    if (d < 0 || d >= buttons) co_return;  // no day buttons at all
    platform::ui::Button* button = dayRewardButton[static_cast<size_t>(d)].get();
    if (!button) co_return;
    button->addClickListener(
        platform::guarded(this, [d](DailyReward& self) { self.CollectReward(d); }));
    button->setInteractable(true);
    if (button->object().childCount() > 0) button->object().child(0)->setActive(true);
}

void DailyReward::lockDayButtons() {
    for (const auto& ref : dayRewardButton) {
        if (platform::ui::Button* b = ref.get()) {
            b->setInteractable(false);
            b->removeAllListeners();
            if (b->object().childCount() > 0) b->object().child(0)->setActive(false);
        }
    }
}

void DailyReward::CollectReward(int dayToGet) {
    // Paid once: the button can be neither clicked nor pressed from the keyboard again.
    lockDayButtons();
    if (dayToGet >= 0 && dayToGet < static_cast<int>(kRewards.size())) {
        const DayReward& r = kRewards[static_cast<size_t>(dayToGet)];
        if (ScoreManager::instance) ScoreManager::instance->AddPoints(r.coins);
        if (RewardCollectedPanel)
            if (auto* label =
                    RewardCollectedPanel->object().getComponentInChildren<platform::ui::Text>(true))
                label->setText(r.message);
    }
    platform::setShown(RewardCollectedPanel, true);
    const platform::os::DateTime today = platform::os::Os::current().now();
    // rewardDue looks at this number only when no due date is stored.
    state::write(state::kNextDay, _Today + 1);
    // Going through seconds carries month and year ends: from 31 December 2024 it gives 20250101,
    // where adding 1 to the number would give 20241232.
    const platform::os::DateTime tomorrow =
        platform::os::DateTime::fromLocalSeconds(today.localSeconds() + 86400);
    state::write(state::kNextRewardDate, dateNumber(tomorrow));
    state::write(state::kCollectedDay, state::read(state::kCollectedDay) + 1);
}

// On a day with a reward the offer canvas waits until a panel is closed through here; the start
// routine shows it at once only when nothing is due.
void DailyReward::hideTarget(platform::SceneObject* targ) {
    if (targ) targ->setActive(false);
    platform::setShown(unlockEverythingCanvas, true);
}

}  // namespace game
