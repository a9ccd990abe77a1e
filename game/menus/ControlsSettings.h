#pragma once

#include <string>

#include "platform/input/InputMap.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

// Ours: the keys panel of the settings. Each row is an object named after the action it remaps
// ("Vertical+", "Jump", ...) with a "Keys" text child; Change(row) waits for the next key or
// controller button (Escape gives up) and binds it to the row's first slot, trading with the
// action that held it. The controller stick's dead zone and sensitivity have sliders. Everything
// is stored at once and put on the live input; the level puts the stored map on it at its start.
class ControlsSettings : public platform::Component {
public:
    platform::Ref<platform::SceneObject> rows;  // parent of the rows
    platform::Ref<platform::ui::Slider> deadZoneSlider, sensitivitySlider;
    platform::Ref<platform::ui::Text> notice;  // what the last change did

    static void describe(platform::Schema<ControlsSettings>& s);

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    void Change(platform::SceneObject* row);
    void ResetKeys();
    void SetDeadZone();
    void SetSensitivity();

    // The defaults with the stored bindings and stick settings; a damaged stored text is
    // dropped with a line in the log, leaving the defaults.
    static platform::input::InputMap storedMap();
    // Puts the stored map on the live input (GameManager does at the level's start).
    static void applyStored();

    const std::string& waitingFor() const { return waitingFor_; }

private:
    void showRows();
    void say(std::string text);
    // The row's label ("Gas"), or the action's own name for one without a row.
    std::string labelOf(const std::string& action) const;
    void store(const platform::input::InputMap& map);

    std::string waitingFor_;  // the action whose key is awaited
};

}  // namespace game
