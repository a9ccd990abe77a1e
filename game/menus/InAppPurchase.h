#pragma once

#include <functional>
#include <string>
#include <vector>

#include "InAppCamera.h"
#include "MenuTransition.h"
#include "game/balances/MoneyManagement.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"

namespace game {

// The garage: the vehicles one at a time on their turntables, each bought once with money and
// then selected for play or taken to the colour screen. Vehicle N is owned when "Car<N>" holds 3.
class InAppPurchase : public platform::Component {
public:
    // The vehicle shown; the main menu sets it to 0 before it opens the garage.
    static inline int ID = 0;

    platform::Ref<InAppCamera> Camera;
    std::vector<platform::Ref<platform::SceneObject>> vehicles;  // by vehicle index
    platform::Ref<platform::SceneObject> nextButton;
    platform::Ref<platform::SceneObject> BackButton;              // the previous-vehicle arrow
    std::vector<platform::Ref<platform::SceneObject>> target;     // camera point per vehicle
    std::vector<platform::Ref<platform::SceneObject>> CamLookAt;  // look-at point per vehicle
    std::vector<int> Price;                                       // money charged per vehicle
    platform::Ref<platform::SceneObject> Lock;
    platform::Ref<platform::SceneObject> Shop;
    platform::Ref<platform::SceneObject> Buy;
    platform::Ref<platform::ui::Text> vehiclePriceText;
    platform::Ref<platform::SceneObject> notEnoughCoinsPanel;
    platform::Ref<platform::SceneObject> NoVideo;
    std::string levelName = "Day_Scene";  // what SelectCar loads
    platform::AssetName clickSound;
    platform::Ref<platform::SceneObject> selectButtons;  // select and colours, for an owned vehicle
    // The colour screen and the garage's own screen: OpenColours swaps one for the other.
    platform::Ref<platform::SceneObject> colourScreen;
    platform::Ref<platform::SceneObject> garageScreen;
    platform::Ref<MoneyManagement> moneyManagement;  // found in the scene at start

    static void describe(platform::Schema<InAppPurchase>& s);

    void onStart() override;
    void onUpdate() override;

    void NextCar();
    void PrevCar();
    void BuyCar();
    void SelectCar();
    void OpenColours();
    void BackMenu();
    void NotEnoughCoinsPanelOff();
    // The not-enough-money panel's offer: 100 money for a watched rewarded video.
    void WatchVideo();
    void WatchVideoDone();
    void NoVideoPopUp();
    void ButtonClick();
    void UpdateGuiButtons();
    void UpdateVehiclePrice();

    // Whether vehicle N is owned: bought, the first one, or all of them through the offer.
    static bool owned(int vehicle);
    // The stored "CarID" as an index of `count` vehicles; anything outside reads as 0.
    static int storedCarId(int count);

private:
    void show(int id);
    void aimCamera();
    int count() const { return static_cast<int>(vehicles.size()); }

    platform::Ref<platform::audio::AudioSource> audioSource_;
    MenuBackKey backKey_;
    ScreenChange screenChange_;
};

}  // namespace game
