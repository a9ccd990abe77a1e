#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace game {

// The settings panel of the main menu and of a level: sound and music volume sliders and the
// three steering schemes, stored at once and read by every scene.
class SettingMusic : public platform::Component {
public:
    platform::Ref<platform::ui::Toggle> stearingTogle, leftrightTogel, tilteTogel;
    platform::Ref<platform::ui::Slider> soundSlider, musicSlider;
    platform::Ref<platform::SceneObject> BackgroundMusic;  // the MusicOn object when not set
    platform::Ref<platform::SceneObject> MainCanvs;
    // Ours: the chosen scheme's picture, so the player sees what each toggle means.
    platform::Ref<platform::ui::Image> schemePicture;
    std::vector<platform::AssetName> schemePictures;  // entry v for scheme v
    platform::AssetName previewClip;                  // played at the new sound volume

    static void describe(platform::Schema<SettingMusic>& s);

    void onCreate() override;

    void SetMusic();
    void SetSound();
    void setStearingControls();
    void setLeftRightControls();
    void setTileControls();
    void HideTarget();

private:
    platform::Routine GetValuesofSlidersandControls();
    platform::Routine hideLater();
    void setScheme(int value);
    void showScheme(int value);
    platform::audio::AudioSource* musicSource() const;
    double lastPreview_ = -1;  // unscaled time of the last sound preview
};

}  // namespace game
