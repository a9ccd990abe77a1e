/*
 * Runs the colour choice for a vehicle: preview, unlocking and storing the colour to keep. A pick
 * goes to showColour, which paints the vehicle, switches the buttons by the colour's unlock flag
 * and moves ColorIndex; the frame update then steers the camera to that colour's pose. Unlocking
 * by coins or by video ends in markUnlocked, which sets the flag and redraws the screen if the
 * colour is on show. lastUnlocked_ follows ColorIndex only onto unlocked colours, and it is the
 * value PlayNow stores.
 */
#include "inappColorsSelection.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "InAppPurchase.h"
#include "game/ads/WatchVideo.h"
#include "game/balances/BalancePulse.h"
#include "game/balances/MenuSound.h"
#include "game/balances/ScoreManager.h"
#include "game/menus/TextureImplete.h"
#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::Runtime;

namespace {
constexpr int kFreeCoins = 1000;
constexpr const char* kUnlockedMessage = "You have Unlocked new color";
}  // namespace

void JeapCustomization::describe(platform::StructSchema<JeapCustomization>& s) {
    s.field("colorsPrice", &JeapCustomization::colorsPrice)
        .field("carKey", &JeapCustomization::carKey)
        .field("CarMaterials", &JeapCustomization::CarMaterials)
        .field("MaterialApling_btn", &JeapCustomization::MaterialApling_btn);
}

void inappColorsSelection::describe(platform::Schema<inappColorsSelection>& s) {
    s.field("jeapCustomization", &inappColorsSelection::jeapCustomization)
        .field("CarRenderer", &inappColorsSelection::CarRenderer)
        .field("CarMaterials", &inappColorsSelection::CarMaterials)
        .field("UnlockwithCoins_Button", &inappColorsSelection::UnlockwithCoins_Button)
        .field("UnlockwithVideo_Button", &inappColorsSelection::UnlockwithVideo_Button)
        .field("SelectJeap_Button", &inappColorsSelection::SelectJeap_Button)
        .field("NotEnoughtCoins", &inappColorsSelection::NotEnoughtCoins)
        .field("ColorPrice", &inappColorsSelection::ColorPrice)
        .field("WatchVideoPopup", &inappColorsSelection::WatchVideoPopup)
        .field("WatchVideoLabel", &inappColorsSelection::WatchVideoLabel)
        .field("WatchVideoText", &inappColorsSelection::WatchVideoText)
        .field("UnlockVideo", &inappColorsSelection::UnlockVideo)
        .field("Success", &inappColorsSelection::Success)
        .field("VideoNotAvaiable", &inappColorsSelection::VideoNotAvaiable)
        .field("TotalCoins", &inappColorsSelection::TotalCoins)
        .field("ColorIndex", &inappColorsSelection::ColorIndex)
        .field("cameraTransform", &inappColorsSelection::cameraTransform)
        .field("ColorCameraPosition", &inappColorsSelection::ColorCameraPosition)
        .field("clicksound", &inappColorsSelection::clicksound)
        .field("unlockSound", &inappColorsSelection::unlockSound)
        .op("SelectedColor", &inappColorsSelection::SelectedColor)
        .op("UnlockColorwithCoins", &inappColorsSelection::UnlockColorwithCoins)
        .op("UnlockColorwithVideo", &inappColorsSelection::UnlockColorwithVideo)
        .op("GetFreeCoins", &inappColorsSelection::GetFreeCoins)
        .op("FreeUnlock", &inappColorsSelection::FreeUnlock)
        .op("PlayNow", &inappColorsSelection::PlayNow)
        .op("BackMenu", &inappColorsSelection::BackMenu)
        .op("HideTarget", &inappColorsSelection::HideTarget)
        .op("hideTarget", &inappColorsSelection::hideTarget)
        .op("ButtonClick", &inappColorsSelection::ButtonClick);
}

// The lists are filled separately, so the shortest one limits the usable indices: 8 prices, 8 keys
// and 7 materials give 7 colours. The buttons are not counted, so code that indexes them checks
// their own size.
int inappColorsSelection::colourCount() const {
    const auto& j = jeapCustomization;
    return static_cast<int>(
        std::min({j.colorsPrice.size(), j.carKey.size(), j.CarMaterials.size()}));
}

bool inappColorsSelection::unlocked(int colour) const {
    // An index out of range reads as locked, so callers may pass a stored value unchecked.
    if (colour < 0 || colour >= colourCount()) return false;
    return state::isSet(state::FlagKey{jeapCustomization.carKey[static_cast<size_t>(colour)]});
}

void inappColorsSelection::onEnable() {
    audioSource_ = platform::Ref<platform::audio::AudioSource>(
        object().getComponent<platform::audio::AudioSource>());
    // Has to come before the unlocked() calls below, so that colour 0 is already open on a first
    // run and can serve as the fallback.
    if (!jeapCustomization.carKey.empty()) state::set(state::FlagKey{jeapCustomization.carKey[0]});
    // The vehicle chosen in the garage is the one painted here.
    if (CarRenderer) CarRenderer->model = InAppPurchase::storedCarId(state::kVehicleCount);
    if (TextureImplete::Instance) TextureImplete::Instance->ImpletementTexture();
    // The screen opens on the colour the vehicle wears, so play without a pick keeps it.
    const int stored = state::read(state::kCarTextureNumber);
    // A stored 5 with only 4 colours, or one whose flag is not set, opens the screen on colour 0.
    lastUnlocked_ = unlocked(stored) ? stored : 0;
    showColour(lastUnlocked_);
    const auto& buttons = jeapCustomization.MaterialApling_btn;
    // Buttons beyond colourCount() keep their badge, because unlocked() is false for them.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i] || buttons[i]->object().childCount() == 0) continue;
        buttons[i]->object().child(0)->setActive(!unlocked(static_cast<int>(i)));
    }
}

void inappColorsSelection::onUpdate() {
    moveCamera();
    // The condition tells whether a popup is open; the first callback closes the popups, the
    // second leaves the screen.
    backKey_.update(
        isShown(NotEnoughtCoins) || isShown(WatchVideoPopup) || isShown(UnlockVideo),
        [this] {
            setShown(NotEnoughtCoins, false);
            setShown(WatchVideoPopup, false);
            setShown(UnlockVideo, false);
        },
        [this] { BackMenu(); });
}

void inappColorsSelection::moveCamera() {
    // A negative ColorIndex turns into a huge size_t and fails the size test below, so one
    // comparison covers both ends.
    const auto i = static_cast<size_t>(ColorIndex);
    if (!cameraTransform || i >= ColorCameraPosition.size() || !ColorCameraPosition[i]) return;
    const auto& pose = ColorCameraPosition[i]->transform();
    cameraTargetPosition = pose.position();
    cameraTargetRotation = pose.rotation();
    auto& cam = cameraTransform->transform();
    // The share of the remaining turn covered this frame: 0.02 s gives a tenth of it. The clamp
    // keeps a frame longer than 0.2 s from overshooting the target.
    const float f = std::clamp(Runtime::current().time().deltaTime() * 5.0f, 0.0f, 1.0f);
    const glm::vec3 p = InAppCamera::approach(cam.position(), cameraTargetPosition, f);
    glm::quat from = cam.rotation();
    // The shorter way round: q and -q are the same turn.
    if (glm::dot(from, cameraTargetRotation) < 0.0f) from = -from;
    // A straight blend of two unit quaternions is generally shorter than unit length, so it is
    // normalised to be a rotation again. The sign flip above also keeps the two from cancelling
    // out halfway.
    const glm::quat r = glm::normalize(from + (cameraTargetRotation - from) * f);
    // Arrived is arrived: a camera turning closer forever would redraw every frame.
    const bool there =
        p == cameraTargetPosition && std::abs(glm::dot(r, cameraTargetRotation)) > 0.999999f;
    cam.setPosition(p);
    // Steps by a fraction only creep towards the target, so the last bit is closed by writing the
    // target itself.
    cam.setRotation(there ? cameraTargetRotation : r);
}

void inappColorsSelection::showColour(int index) {
    if (index < 0 || index >= colourCount()) return;
    if (CarRenderer) {
        // Edits a copy of the renderer's list, so slots from 2 up keep their materials. A shorter
        // list is grown first, since slots 0 and 1 are both written.
        std::vector<std::string> list = CarRenderer->sharedMaterials();
        if (list.size() < 2) list.resize(2);
        list[0] = CarMaterials;
        list[1] = jeapCustomization.CarMaterials[static_cast<size_t>(index)];
        CarRenderer->setSharedMaterials(std::move(list));
    }
    // The swatch on show wears its ring (a child named "Selected"), the others do not.
    const auto& buttons = jeapCustomization.MaterialApling_btn;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            if (platform::SceneObject* ring = buttons[i]->object().find("Selected"))
                ring->setActive(static_cast<int>(i) == index);
    // An unlocked colour offers the select button, a locked one the two ways to unlock it.
    const bool open = unlocked(index);
    setShown(UnlockwithCoins_Button, !open);
    setShown(UnlockwithVideo_Button, !open);
    setShown(SelectJeap_Button, open);
    if (ColorPrice) {
        ColorPrice->setText(
            open ? std::string("Free")
                 : std::to_string(jeapCustomization.colorsPrice[static_cast<size_t>(index)]));
        // Compared before ColorIndex is updated below, so the price pulses when the colour changes
        // but not when the same one is redrawn, as markUnlocked does.
        if (ColorIndex != index) pulseBalance(ColorPrice->object());
    }
    ColorIndex = index;
    // A locked preview leaves lastUnlocked_ alone: showing the open colour 2 and then the locked 5
    // gives ColorIndex 5 and lastUnlocked_ 2, and play stores 2.
    if (open) lastUnlocked_ = index;
}

void inappColorsSelection::SelectedColor(int Index) {
    ButtonClick();
    showColour(Index);
}

void inappColorsSelection::markUnlocked(int index) {
    if (index < 0 || index >= colourCount()) return;
    // Set before showColour runs below, which reads the flag back to switch the buttons and move
    // lastUnlocked_.
    state::set(state::FlagKey{jeapCustomization.carKey[static_cast<size_t>(index)]});
    const auto& buttons = jeapCustomization.MaterialApling_btn;
    if (static_cast<size_t>(index) < buttons.size() && buttons[static_cast<size_t>(index)] &&
        buttons[static_cast<size_t>(index)]->object().childCount() > 0)
        buttons[static_cast<size_t>(index)]->object().child(0)->setActive(false);
    // A video's reward can arrive while another colour is on show; then only the badge changes and
    // the preview stays as it is.
    if (index == ColorIndex) showColour(index);
    playOnce(unlockSound);
    showPopup(Success, kUnlockedMessage);
}

void inappColorsSelection::UnlockColorwithCoins() {
    ButtonClick();
    // An open colour returns here, so a second press cannot charge for it again.
    if (unlocked(ColorIndex) || ColorIndex < 0 || ColorIndex >= colourCount()) return;
    // Read from storage on each attempt, so the comparison does not rest on a balance this field
    // held earlier. A balance equal to the price is enough.
    TotalCoins = state::read(state::kTotalCoins);
    const int price = jeapCustomization.colorsPrice[static_cast<size_t>(ColorIndex)];
    if (TotalCoins < price) {
        setShown(NotEnoughtCoins, true);
        return;
    }
    // Without a score manager nothing can be charged, so nothing is unlocked either.
    if (!ScoreManager::instance) return;
    ScoreManager::instance->Subpoint(price);
    coinsChanged();
    // The bought colour becomes the stored choice at once, so it is kept even if the player leaves
    // by BackMenu.
    state::write(state::kCarTextureNumber, ColorIndex);
    markUnlocked(ColorIndex);
}

void inappColorsSelection::UnlockColorwithVideo() {
    ButtonClick();
    const int index = ColorIndex;
    if (unlocked(index) || index < 0 || index >= colourCount()) return;
    // The colour asked for, whatever is on show when the reward arrives.
    auto watched = platform::guarded(this, [index](inappColorsSelection& self) {
        self.markUnlocked(index);
        // Stores the unlocked colour even when another is on show; a later PlayNow then replaces
        // it with lastUnlocked_.
        state::write(state::kCarTextureNumber, index);
    });
    auto notWatched = platform::guarded(this, [](inappColorsSelection& self) {
        self.showPopup(self.VideoNotAvaiable, " Video not available.Please try again later");
    });
    WatchVideo::WatchRewardedVideo(std::move(watched), std::move(notWatched));
}

// Pays only from the watched callback. Both callbacks reach the component through the reference
// that guarded passes in, not through a captured pointer.
void inappColorsSelection::GetFreeCoins() {
    ButtonClick();
    auto watched = platform::guarded(this, [](inappColorsSelection& self) {
        if (ScoreManager::instance) ScoreManager::instance->AddPoints(kFreeCoins);
        self.coinsChanged();
        self.playOnce(self.unlockSound);
        self.showPopup(self.Success, "You got 1000 coins");
    });
    auto notWatched = platform::guarded(this, [](inappColorsSelection& self) {
        self.showPopup(self.VideoNotAvaiable, "Please try again later");
    });
    WatchVideo::WatchRewardedVideo(std::move(watched), std::move(notWatched));
}

// Only opens the popup; no flag, coin or stored colour changes here.
void inappColorsSelection::FreeUnlock() {
    ButtonClick();
    setShown(UnlockVideo, true);
}

void inappColorsSelection::PlayNow() {
    ButtonClick();
    // Written before the scene change starts, so the next scene can read the choice.
    state::write(state::kCarTextureNumber, chosenColour());
    screenChange_.start(
        *this, [] { Runtime::current().scenes().loadScene("LevelSelector"); }, true);
}

// Stores nothing, so a colour that was only previewed is dropped.
void inappColorsSelection::BackMenu() {
    ButtonClick();
    screenChange_.start(
        *this, [] { Runtime::current().scenes().loadScene("MainMenu"); }, true);
}

void inappColorsSelection::HideTarget(platform::SceneObject* target) {
    if (target) target->setActive(false);
}

void inappColorsSelection::ButtonClick() {
    playOnce(clicksound);
}

void inappColorsSelection::playOnce(const platform::AssetName& clip) {
    playAtSoundVolume(audioSource_.get(), clip);
}

// One popup serves both good and bad news: the heading sprite and the text are replaced before it
// is shown, so nothing from the previous use is left on it.
void inappColorsSelection::showPopup(const platform::AssetName& heading,
                                     const std::string& message) {
    if (WatchVideoLabel) WatchVideoLabel->sprite = heading;
    if (WatchVideoText) WatchVideoText->setText(message);
    setShown(WatchVideoPopup, true);
}

void inappColorsSelection::coinsChanged() {
    ScoreManager* score = ScoreManager::instance;
    if (!score) return;
    // The balance may appear in two texts; only those on show are pulsed.
    for (const auto& text : {score->Totalcoins, score->Totalcoins_1})
        if (isShown(text)) pulseBalance(text->object());
}

}  // namespace game
