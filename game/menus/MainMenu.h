#pragma once

#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

// The hub of the game: play and the garage, settings, free coins for a video, the offers,
// rating, sharing, more games, the privacy policy and the way out.
class MainMenu : public platform::Component {
public:
    platform::Ref<platform::ui::Canvas> MainCanvas;
    platform::Ref<platform::ui::Canvas> ExitCanvas;
    platform::AssetName clicksound;
    platform::Ref<platform::SceneObject> MainPanel;
    platform::Ref<platform::SceneObject> settigCanvs;
    platform::Ref<platform::ui::Image> WatchVideo;  // the free-coins result popup
    platform::Ref<platform::ui::Image> WatchVideoheading;
    platform::Ref<platform::ui::Text> WatchVideoText;
    platform::AssetName VideoNotAvailable;
    platform::AssetName Congratulation;
    platform::Ref<platform::audio::AudioSource> audioSource;
    std::string subject = "share";
    std::string body = "dunecrest-store://game/dunecrest";  // the game's store page

    static void describe(platform::Schema<MainMenu>& s);

    void onStart() override;

    void PlayLevel();
    void Grage();
    void Setting();
    void SettingClose();
    void GetFreeCoins();
    void CollectCoins();
    void vidonotAvailable();
    void openStore(platform::SceneObject* newCanvs);
    void closeStore(platform::SceneObject* newCanvs);
    void ShowExitCanvas();
    void NOExit();
    void YesExit();
    void RateUS();
    void MoreGames();
    void OnPrivacyPolicyClicked();
    // Ours: the ad network's privacy options, where the consent answer can be changed.
    void OpenPrivacyOptions();
    void share();
    void andriosTxtsharing();
    void Reset();
    void ButtonClick();

private:
    // Banner on and the ad loading panel; its completion takes the banner off and goes on.
    void showVideoResult(const platform::AssetName& heading, const std::string& message);
    platform::Routine shareRoutine();
    platform::Routine closePanelIfStillHere();
};

}  // namespace game
