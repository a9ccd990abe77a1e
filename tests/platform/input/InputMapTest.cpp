/*
 * Checks how an InputMap changes its key bindings, stores them as text and shapes a controller
 * axis. Each test starts from the default table, changes it by rebind or by parsing a text, and
 * compares the key lists of the actions involved. The order of keys in a list matters, because a
 * rebind names the slot it replaces. The last test puts a changed map into a live Input, to see
 * the shaping at work on scripted values.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/ScriptedInput.h"

using namespace platform;
using namespace platform::input;

namespace {

// Gives an empty list for an action the map does not know, so the table below can expect {} for
// it.
std::vector<Key> keysOf(const InputMap& m, std::string_view action) {
    const std::vector<Key>* keys = m.keysOf(action);
    return keys ? *keys : std::vector<Key>{};
}

TEST(InputMapRemap, ConflictsTradeKeysSoNoActionIsLeftWithout) {
    struct Case {
        const char* what;
        const char* action;
        // Index into the action's key list. One past the end adds a key: slot 5 of Jump's two
        // becomes the third.
        size_t slot;
        Key key;
        bool done;
        // The action that lost the key, or "" if none did or the rebind was refused.
        const char* tookFrom;
        std::vector<Key> actionKeys;
        // A second action to look at: the one that traded, or one that must be left as it was.
        const char* other;
        std::vector<Key> otherKeys;
    };
    // Worked through for the second case: Jump's slot 0 holds Space and wants LeftShift, which is
    // in Sprint's slot 0. The two keys change places, so both actions keep two keys in the same
    // order. In the third case no old key is replaced, so Sprint gets nothing back and is left
    // with one.
    const Case cases[] = {
        {"a free key replaces the slot",
         "Jump",
         0,
         Key::J,
         true,
         "",
         {Key::J, Key::PadA},
         "Sprint",
         {Key::LeftShift, Key::PadLeftShoulder}},
        {"a held key trades with the slot's old key",
         "Jump",
         0,
         Key::LeftShift,
         true,
         "Sprint",
         {Key::LeftShift, Key::PadA},
         "Sprint",
         {Key::Space, Key::PadLeftShoulder}},
        {"an added key leaves the other action its second",
         "Jump",
         5,
         Key::LeftShift,
         true,
         "Sprint",
         {Key::Space, Key::PadA, Key::LeftShift},
         "Sprint",
         {Key::PadLeftShoulder}},
        {"axis sides trade like buttons",
         "Horizontal-",
         1,
         Key::D,
         true,
         "Horizontal+",
         {Key::Left, Key::D},
         "Horizontal+",
         {Key::Right, Key::A}},
        {"a controller button moves across",
         "Fire1",
         1,
         Key::PadA,
         true,
         "Jump",
         {Key::LeftCtrl, Key::PadA},
         "Jump",
         {Key::Space, Key::PadX}},
        {"the menus keep escape",
         "Jump",
         0,
         Key::Escape,
         false,
         "",
         {Key::Space, Key::PadA},
         "Cancel",
         {Key::Escape}},
        {"an unknown action changes nothing",
         "Fly",
         0,
         Key::J,
         false,
         "",
         {},
         "Jump",
         {Key::Space, Key::PadA}},
        {"the menu actions are not remappable",
         "Submit",
         0,
         Key::J,
         false,
         "",
         {Key::Return},
         "Jump",
         {Key::Space, Key::PadA}},
    };
    for (const Case& c : cases) {
        // A new map for each case, because rebind changes the map in place.
        InputMap m = InputMap::defaults();
        const InputMap::Remap r = m.rebind(c.action, c.slot, c.key);
        EXPECT_EQ(r.done, c.done) << c.what;
        EXPECT_EQ(r.tookFrom, c.tookFrom) << c.what;
        // The error text is empty exactly when the rebind was done.
        EXPECT_EQ(r.done, r.error.empty()) << c.what << ": " << r.error;
        EXPECT_EQ(keysOf(m, c.action), c.actionKeys) << c.what;
        EXPECT_EQ(keysOf(m, c.other), c.otherKeys) << c.what;
    }
}

TEST(InputMapRemap, TheOnlyKeyOfAnActionIsNotTakenByAnAddition) {
    InputMap m = InputMap::defaults().button("Horn", {Key::H});
    // Slot 2 is past Jump's two keys, so this adds a key and has none to give back. Horn would end
    // up with no key, so it is refused and both lists stay as they were.
    const InputMap::Remap r = m.rebind("Jump", 2, Key::H);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.error, "h is the only key of Horn");
    EXPECT_EQ(keysOf(m, "Horn"), std::vector<Key>{Key::H});
    EXPECT_EQ(keysOf(m, "Jump"), (std::vector<Key>{Key::Space, Key::PadA}));
}

TEST(InputMapBindings, RoundTripThroughTheStoredText) {
    InputMap m = InputMap::defaults();
    m.rebind("Horizontal+", 1, Key::L);
    // PadX belongs to Fire1, so this is a trade and Fire1 receives PadA. The text has to carry
    // that side as well, which the last check looks at.
    m.rebind("Jump", 1, Key::PadX);
    const std::string text = m.bindingsText();
    EXPECT_NE(text.find("Horizontal+=right,l"), std::string::npos) << text;
    std::string error;
    // Parsing starts from a fresh default map, so the changes can only have come from the text.
    const auto back = InputMap::defaults().withBindings(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->bindingsText(), text);
    EXPECT_EQ(keysOf(*back, "Fire1"), (std::vector<Key>{Key::LeftCtrl, Key::PadA}));
}

TEST(InputMapBindings, ADamagedTextAppliesNothingAndSaysWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Jump=j;Fly=f", "unknown action \"Fly\""},
        {"Jump=j,banana", "unknown key \"banana\" for Jump"},
        {"Jump=escape", "escape is kept for the menus"},
        {"Jump=j;Sprint=j", "j is bound twice"},
        {"Jump=", "no key for Jump"},
        {"Jump", "no '=' in \"Jump\""},
    };
    for (const auto& c : cases) {
        std::string error;
        // Some texts begin with a valid entry, such as Jump=j, and still give no map: it is all or
        // nothing.
        EXPECT_FALSE(InputMap::defaults().withBindings(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    const auto partial = InputMap::defaults().withBindings("Jump=j");
    ASSERT_TRUE(partial);
    // A named action has its whole list replaced, so Jump loses PadA too. Actions the text leaves
    // out keep their defaults.
    EXPECT_EQ(keysOf(*partial, "Jump"), std::vector<Key>{Key::J});
    EXPECT_EQ(keysOf(*partial, "Sprint"), (std::vector<Key>{Key::LeftShift, Key::PadLeftShoulder}));
}

TEST(InputMapStick, DeadZoneAndSensitivityShapeTheControllerPart) {
    AxisBinding b{"Horizontal", {}, {}};
    b.deadZone = 0.2f;
    b.stickScale = 1.5f;
    const struct {
        float in, out;
    } cases[] = {{0.1f, 0}, {-0.2f, 0}, {0.6f, 0.75f}, {-0.6f, -0.75f}, {1.0f, 1.0f}, {0.9f, 1.0f}};
    // What is left beyond the dead zone is stretched to the full range, scaled and clamped: 0.6
    // gives (0.6 - 0.2) / 0.8 * 1.5 = 0.75, and 0.9 gives 1.3125, cut to 1. The edge itself, 0.2,
    // still counts as rest.
    for (const auto& c : cases) EXPECT_NEAR(b.shapeDirect(c.in), c.out, 1e-5f) << c.in;
}

TEST(InputMapStick, TheLiveInputShapesTheStickButNotTheKeys) {
    Runtime rt;
    ScriptedInput script;
    InputMap m = InputMap::defaults();
    m.findAxis("Horizontal")->deadZone = 0.5f;
    Input input{rt, script, m};
    script.axis("Horizontal", 0.4f);
    rt.frame();
    EXPECT_EQ(input.axisRaw("Horizontal"), 0);
    // Halfway from the dead zone's edge to the end: (0.75 - 0.5) / 0.5 = 0.5.
    script.axis("Horizontal", 0.75f);
    rt.frame();
    EXPECT_NEAR(input.axisRaw("Horizontal"), 0.5f, 1e-5f);
    // The stick goes back to rest, so the 1 below comes from the key alone.
    script.axis("Horizontal", 0).press(Key::Right);
    rt.frame();
    EXPECT_EQ(input.axisRaw("Horizontal"), 1);
}

}  // namespace
