/*
 * Tests two small menu components: a back button that swaps panels or leads to another scene
 * behind the loading panel, and a lock badge that follows a stored key. Both live in one "Widgets"
 * scene loaded by loadWidgets(). A stored key has to be written before that call, because the
 * badge is first painted while the scene loads and runs its one frame.
 */
#include <optional>

#include "LevelSelectFixture.h"
#include "game/menus/bacButton.h"
#include "game/menus/buttonunlock.h"

namespace menustest {
namespace {

namespace state = game::state;

class MenuWidgets : public LevelSelectFixture {
protected:
    // The panel's three phases are cut to 0.1 seconds each, 0.3 in all. "Off" has three children
    // because two of them are to be hidden and the third left alone. "Bare" is a lock without a
    // badge child, which must load like the others.
    void loadWidgets() {
        runtime.scenes().addSceneText("Widgets", R"({"objects": [
          {"name": "AdLoad", "components": [{"type": "AdLoad", "fields": {
            "timeBeforeLoad": 0.1, "LoadingTime": 0.1, "timeafterLoad": 0.1, "loadingCanvas": "#panel"}}],
           "children": [{"id": "panel", "name": "Panel", "components": [{"type": "Canvas"}]}]},
          {"id": "back", "name": "Back", "components": [{"type": "bacButton"}]},
          {"id": "on", "name": "On", "active": false},
          {"id": "off", "name": "Off", "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]},
          {"name": "Locked", "components": [{"type": "buttonunlock", "fields": {"keys": "Unlocked_Cars"}}],
           "children": [{"name": "Badge", "active": false}]},
          {"name": "Bare", "components": [{"type": "buttonunlock", "fields": {"keys": "Unlocked_Cars"}}]}
        ]})");
        ASSERT_TRUE(runtime.scenes().loadNow("Widgets"));
        runtime.frame();
    }
    game::bacButton& back() { return *obj("Back").getComponent<game::bacButton>(); }
};

TEST_F(MenuWidgets, SwitchingPanelsHidesTheRememberedPanelAndItsFirstTwoChildren) {
    loadWidgets();
    back().OnPanelGet(runtime.find("On"));
    EXPECT_TRUE(shown("On")) << "with nothing remembered, only the panel to show changes";
    EXPECT_TRUE(shown("Off"));

    // offPanelGet() remembers the panel to hide, and the OnPanelGet() that follows hides it.
    back().offPanelGet(runtime.find("Off"));
    back().OnPanelGet(runtime.find("On"));
    EXPECT_TRUE(shown("On"));
    // activeSelf() is needed from here on: with "Off" hidden, shown() would be false for all three
    // children and could not tell C from A and B.
    EXPECT_FALSE(obj("Off").activeSelf());
    EXPECT_FALSE(obj("Off/A").activeSelf());
    EXPECT_FALSE(obj("Off/B").activeSelf());
    EXPECT_TRUE(obj("Off/C").activeSelf());
}

TEST_F(MenuWidgets, GoingBackLoadsTheSceneOnceTheLoadingPanelIsDone) {
    loadWidgets();
    back().BackSceen("InappPurchase");
    runtime.frame();
    EXPECT_EQ(scene(), "Widgets");
    EXPECT_TRUE(shown("AdLoad/Panel"));
    afterPanel();
    EXPECT_EQ(scene(), "InappPurchase");
    EXPECT_FALSE(shown("AdLoad/Panel")) << "the next scene finds no panel left up";
}

// An empty `stored` leaves the key unwritten; `badge` is whether the lock is expected to show.
struct BadgeCase {
    const char* name;
    std::optional<int> stored;
    bool badge;
};
class LockBadge : public MenuWidgets, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(LockBadge, ShowsWhileTheKeyIsNotOne) {
    // IntKey writes a plain number, so values other than a flag's, such as 3, can be stored too.
    if (GetParam().stored) state::write(state::IntKey{"Unlocked_Cars"}, *GetParam().stored);
    loadWidgets();
    EXPECT_EQ(obj("Locked/Badge").activeSelf(), GetParam().badge);
    state::set(state::kUnlockedCars);
    obj("Locked").getComponent<game::buttonunlock>()->Refresh();
    EXPECT_FALSE(obj("Locked/Badge").activeSelf()) << "a refresh reads the key again";
}
// Zero and 3 both keep the badge: the key is compared with 1, not tested for being non-zero.
INSTANTIATE_TEST_SUITE_P(Cases, LockBadge,
                         ::testing::Values(BadgeCase{"Absent", std::nullopt, true},
                                           BadgeCase{"Unlocked", 1, false},
                                           BadgeCase{"Zero", 0, true}, BadgeCase{"Owned", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menustest
