#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "MenuTransition.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The colours of the colour screen, by colour index.
struct JeapCustomization {
    std::vector<int> colorsPrice;           // in coins
    std::vector<std::string> carKey;        // stored 1 = unlocked
    std::vector<std::string> CarMaterials;  // the body's paint (slot 1)
    std::vector<platform::Ref<platform::ui::Button>> MaterialApling_btn;  // child 0: the lock badge

    static void describe(platform::StructSchema<JeapCustomization>& s);
};

// The colour screen: a colour picked is shown on the vehicle at once; a locked one is unlocked
// with coins or a rewarded video; play keeps the colour under "carTextureNumber". Colour 0 is
// always unlocked, and a colour still locked is never kept.
class inappColorsSelection : public platform::Component {
public:
    JeapCustomization jeapCustomization;
    platform::Ref<platform::render::MeshRenderer> CarRenderer;
    std::string CarMaterials;  // the body's base (slot 0)
    platform::Ref<platform::ui::Button> UnlockwithCoins_Button, UnlockwithVideo_Button;
    platform::Ref<platform::ui::Button> SelectJeap_Button;
    platform::Ref<platform::ui::Image> NotEnoughtCoins;
    platform::Ref<platform::ui::Text> ColorPrice;
    platform::Ref<platform::ui::Image> WatchVideoPopup, WatchVideoLabel;
    platform::Ref<platform::ui::Text> WatchVideoText;
    platform::Ref<platform::ui::Image> UnlockVideo;
    platform::AssetName Success, VideoNotAvaiable;
    int TotalCoins = 0;
    int ColorIndex = 0;
    platform::Ref<platform::SceneObject> cameraTransform;
    std::vector<platform::Ref<platform::SceneObject>>
        ColorCameraPosition;  // camera pose per colour
    glm::vec3 cameraTargetPosition{0.0f};
    glm::quat cameraTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::AssetName clicksound;
    platform::AssetName unlockSound;  // a colour unlocked or coins paid

    static void describe(platform::Schema<inappColorsSelection>& s);

    void onEnable() override;
    void onUpdate() override;

    void SelectedColor(int Index);
    void UnlockColorwithCoins();
    void UnlockColorwithVideo();
    void GetFreeCoins();
    void FreeUnlock();
    void PlayNow();
    void BackMenu();
    void HideTarget(platform::SceneObject* target);
    void hideTarget() {}
    void ButtonClick();

    bool unlocked(int colour) const;
    int colourCount() const;
    // The colour play keeps: the one on show if unlocked, else the last unlocked one shown.
    int chosenColour() const { return lastUnlocked_; }

private:
    void showColour(int index);
    void markUnlocked(int index);
    void showPopup(const platform::AssetName& heading, const std::string& message);
    void coinsChanged();
    void playOnce(const platform::AssetName& clip);
    void moveCamera();

    platform::Ref<platform::audio::AudioSource> audioSource_;
    MenuBackKey backKey_;
    int lastUnlocked_ = 0;
    ScreenChange screenChange_;
};

}  // namespace game
