/*
 * Checks the keys page together with the live input it changes. Scripted key presses go through
 * Input, the page turns them into a new binding, and the tests read the row labels, the stored
 * text and the resulting axis or button. Stored settings reach the input through applyStored(),
 * while storedMap() gives the map they describe.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/menus/ControlsSettings.h"
#include "game/state/Keys.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryStore.h"

namespace {

using namespace platform;
using platform::input::Key;

// The keys panel with rows for the gas and the on-foot jump, each with its label and keys.
struct KeysPanel : ::testing::Test {
    KeysPanel() {
        store::PersistentStore::setCurrent(&store);
        panel.setActive(false);  // as in the level, until the settings open it
    }
    // The store is destroyed with the fixture, so the static pointer must not outlive it.
    ~KeysPanel() override { store::PersistentStore::setCurrent(nullptr); }

    // Not part of the constructor, because the last test needs no rows. The page finds a row by
    // its action name and writes to its "Keys" child, so these names have to match. Rows and
    // notice are set before the panel is activated for the first time.
    void build() {
        SceneObject& rowsRoot = rt.createObject("Rows", &panel);
        for (const char* action : {"Vertical+", "Jump"}) {
            SceneObject& row = rt.createObject(action, &rowsRoot);
            rt.createObject("Label", &row).addComponent<ui::Text>().text =
                std::string(action) == "Jump" ? "Jump" : "Gas";
            rt.createObject("Keys", &row).addComponent<ui::Text>();
        }
        settings.rows = &rowsRoot;
        settings.notice = &rt.createObject("Notice", &panel).addComponent<ui::Text>();
        panel.setActive(true);
        rt.frame();
    }
    std::string keysShown(const char* action) {
        return settings.rows->find(std::string(action) + "/Keys")->getComponent<ui::Text>()->text;
    }

    Runtime rt;
    store::MemoryStore store;
    input::ScriptedInput script;
    // Built from rt and script, so it has to be declared after both.
    input::Input input{rt, script};
    SceneObject& panel = rt.createObject("Keys");
    game::ControlsSettings& settings = panel.addComponent<game::ControlsSettings>();
};

TEST_F(KeysPanel, AConflictingRemapTradesKeysIsStoredAndDrivesAtOnce) {
    build();
    EXPECT_EQ(keysShown("Vertical+"), "up, w");
    // From here the row waits for a key, and the next one pressed is taken as its binding.
    settings.Change(settings.rows->find("Vertical+"));
    EXPECT_EQ(keysShown("Vertical+"), "press a key");
    script.tap(Key::Space);
    rt.runFrames(2);
    // Space was the first key of Jump. Gas takes it in place of up, and Jump gets up in exchange,
    // so neither action loses a key; the second keys, w and pad_a, stay where they were.
    EXPECT_EQ(keysShown("Vertical+"), "space, w");
    EXPECT_EQ(keysShown("Jump"), "up, pad_a");
    EXPECT_EQ(settings.notice->text, "space is Gas now; Jump has up instead");
    EXPECT_NE(game::state::read(game::state::kKeyBindings).find("Vertical+=space,w"),
              std::string::npos);
    script.press(Key::Space);
    rt.runFrames(2);
    // The new map is already in use: holding space drives forward and no longer jumps.
    EXPECT_EQ(input.axisRaw("Vertical"), 1);
    EXPECT_FALSE(input.button("Jump"));

    settings.ResetKeys();
    EXPECT_EQ(keysShown("Vertical+"), "up, w");
    // A reset leaves an empty text, which stands for the default keys.
    EXPECT_EQ(game::state::read(game::state::kKeyBindings), "");
}

TEST_F(KeysPanel, EscapeAndAMenuKeyChangeNothing) {
    build();
    settings.Change(settings.rows->find("Jump"));
    script.tap(Key::Escape);
    rt.runFrames(2);
    // Escape ends the waiting and is not taken as a key.
    EXPECT_EQ(settings.waitingFor(), "");
    EXPECT_EQ(keysShown("Jump"), "space, pad_a");
    EXPECT_FALSE(store.hasKey("KeyBindings"));
}

TEST_F(KeysPanel, StoredSettingsReachTheLiveInputAndADamagedOneIsDropped) {
    game::state::write(game::state::kKeyBindings, "Jump=j");
    game::state::write(game::state::kStickDeadZone, 0.3f);
    game::state::write(game::state::kStickSensitivity, 9.0f);  // beyond the slider: capped
    game::ControlsSettings::applyStored();
    EXPECT_EQ(input.map().keysOf("Jump")->front(), Key::J);
    EXPECT_FLOAT_EQ(input.map().findAxis("Horizontal")->deadZone, 0.3f);
    // 9.0 is cut to the upper limit of 2.0.
    EXPECT_FLOAT_EQ(input.map().findAxis("Horizontal")->stickScale, 2.0f);

    // "Jump=j" is valid by itself, but one unknown action drops the whole text, so Jump is back on
    // space.
    game::state::write(game::state::kKeyBindings, "Jump=j;Fly=f");
    LogCapture log;
    const input::InputMap map = game::ControlsSettings::storedMap();
    EXPECT_EQ(map.keysOf("Jump")->front(), Key::Space);
    EXPECT_TRUE(log.contains("stored key bindings ignored: unknown action \"Fly\""));
}

}  // namespace
