/*
 * Fills the settings panel from stored state and writes each change back as it is made. onCreate
 * starts a routine that stores defaults on a first run and then places sliders and toggles without
 * notifying, so that loading is not taken for a player's input. After that the slider handlers
 * apply and store the volumes, and the three scheme handlers meet in setScheme.
 */
#include "SettingMusic.h"

#include "MusicOn.h"
#include "game/state/Keys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::Seconds;

void SettingMusic::describe(platform::Schema<SettingMusic>& s) {
    s.field("stearingTogle", &SettingMusic::stearingTogle)
        .field("leftrightTogel", &SettingMusic::leftrightTogel)
        .field("tilteTogel", &SettingMusic::tilteTogel)
        .field("soundSlider", &SettingMusic::soundSlider)
        .field("musicSlider", &SettingMusic::musicSlider)
        .field("BackgroundMusic", &SettingMusic::BackgroundMusic)
        .field("MainCanvs", &SettingMusic::MainCanvs)
        .field("schemePicture", &SettingMusic::schemePicture)
        .field("schemePictures", &SettingMusic::schemePictures)
        .field("previewClip", &SettingMusic::previewClip)
        .op("SetMusic", &SettingMusic::SetMusic)
        .op("SetSound", &SettingMusic::SetSound)
        .op("setStearingControls", &SettingMusic::setStearingControls)
        .op("setLeftRightControls", &SettingMusic::setLeftRightControls)
        .op("setTileControls", &SettingMusic::setTileControls)
        .op("HideTarget", &SettingMusic::HideTarget);
}

namespace {

// Switches the check mark's object directly, apart from the toggle's on state.
void showCheck(const platform::Ref<platform::ui::Toggle>& toggle, bool shown) {
    if (toggle && toggle->graphic) toggle->graphic->object().setActive(shown);
}

// The panel's own placing of a toggle: no bound call may answer it.
void setOn(const platform::Ref<platform::ui::Toggle>& toggle, bool on) {
    if (toggle) toggle->setIsOnWithoutNotify(on);
}

void place(const platform::Ref<platform::ui::Slider>& slider, float value) {
    if (slider) slider->setValueWithoutNotify(value);
}

}  // namespace

// The routine needs BackgroundMusic only after its first wait, so the lookup below may follow the
// start. A reference set in the scene wins over the search.
void SettingMusic::onCreate() {
    startRoutine(GetValuesofSlidersandControls());
    if (!BackgroundMusic)
        if (auto* music = platform::Runtime::current().findObjectOfType<MusicOn>())
            BackgroundMusic = &music->object();
}

platform::audio::AudioSource* SettingMusic::musicSource() const {
    return BackgroundMusic ? BackgroundMusic->getComponent<platform::audio::AudioSource>()
                           : nullptr;
}

// kByDefault at 0 marks a first run: both volumes become 1 and the scheme becomes 1. The flag is
// written after the values, so a run cut short before that stores the defaults again next time,
// and whoever sees the flag at 1 finds values behind it.
platform::Routine SettingMusic::GetValuesofSlidersandControls() {
    if (state::read(state::kByDefault) == 0) {
        state::write(state::kMusicValue, 1.0f);
        state::writeSoundVolume(1.0f);
        state::write(state::kControls, 1);
        co_await Seconds{0.001f};
        state::write(state::kByDefault, 1);
        co_await Seconds{0.01f};
    } else {
        platform::Log::info("a setting");
        place(soundSlider, state::read(state::kSoundValue));
        place(musicSlider, state::read(state::kMusicValue));
        co_await Seconds{0.01f};
    }
    // Needed after a first run, which has placed nothing so far; otherwise it picks up values that
    // changed during the wait.
    place(soundSlider, state::read(state::kSoundValue));
    place(musicSlider, state::read(state::kMusicValue));
    if (auto* source = musicSource(); source && musicSlider) source->volume = musicSlider->value;
    // The numbers 0, 1 and 2 must keep the order of the toggles array in setScheme, which writes
    // this value.
    switch (const int controls = state::read(state::kControls)) {
        case 0:
            setOn(stearingTogle, true);
            setOn(leftrightTogel, false);
            setOn(tilteTogel, false);
            showScheme(controls);
            break;
        case 1:
            showCheck(leftrightTogel, true);
            setOn(stearingTogle, false);
            setOn(tilteTogel, false);
            setOn(leftrightTogel, true);
            showScheme(controls);
            break;
        case 2:
            showCheck(tilteTogel, true);
            setOn(tilteTogel, true);
            setOn(stearingTogle, false);
            setOn(leftrightTogel, false);
            showScheme(controls);
            break;
        default:
            break;  // an unknown scheme leaves the toggles as the scene has them
    }
}

// The volume is applied only to an object that carries MusicOn, but the slider's value is stored
// in either case.
void SettingMusic::SetMusic() {
    if (!musicSlider) return;
    if (BackgroundMusic && BackgroundMusic->getComponent<MusicOn>())
        if (auto* source = musicSource()) source->volume = musicSlider->value;
    state::write(state::kMusicValue, musicSlider->value);
}

void SettingMusic::SetSound() {
    if (!soundSlider) return;
    state::writeSoundVolume(soundSlider->value);
    // A short sample at the new volume, not one per step of a drag.
    const double now = platform::Runtime::current().time().unscaledTime();
    // The value is already stored, so this return skips only the sample. After a sample at 10.0 s,
    // steps at 10.1 and 10.2 are silent and one at 10.3 plays. The starting -1 lets the first
    // through at once, and unscaled time keeps the gap independent of the time scale.
    if (previewClip.name.empty() || (lastPreview_ >= 0 && now - lastPreview_ < 0.25)) return;
    lastPreview_ = now;
    if (auto* source = object().getComponent<platform::audio::AudioSource>()) {
        source->volume = soundSlider->value;
        source->playOneShot(previewClip);
    }
}

// Callers must pass 0 to 2, as value indexes the array unchecked. For 2, the third toggle is set
// on and its check shown, while the checks of the other two are hidden.
void SettingMusic::setScheme(int value) {
    const platform::Ref<platform::ui::Toggle>* toggles[] = {&stearingTogle, &leftrightTogel,
                                                            &tilteTogel};
    setOn(*toggles[value], true);
    for (int i = 0; i < 3; ++i) showCheck(*toggles[i], i == value);
    state::write(state::kControls, value);
    showScheme(value);
}

// A scheme without an entry keeps the current picture: with two pictures, scheme 2 fails the size
// test.
void SettingMusic::showScheme(int value) {
    if (schemePicture && value >= 0 && static_cast<size_t>(value) < schemePictures.size())
        schemePicture->sprite = schemePictures[static_cast<size_t>(value)];
}

void SettingMusic::setStearingControls() {
    setScheme(0);
}
void SettingMusic::setLeftRightControls() {
    setScheme(1);
}
void SettingMusic::setTileControls() {
    setScheme(2);
}

void SettingMusic::HideTarget() {
    platform::Log::info("Sound==" + state::read(state::kSoundOn) +
                        "Music==" + state::read(state::kMusicOn));
    startRoutine(hideLater());
}

// Hides the panel's own object shortly after the press instead of within it.
platform::Routine SettingMusic::hideLater() {
    co_await Seconds{0.05f};
    object().setActive(false);
}

}  // namespace game
