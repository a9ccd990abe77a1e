/*
 * Shows one vehicle at a time and sells it, selects it or takes it to the colour screen. show is
 * the centre: it stores the new ID, then sets vehicles, arrows, camera, buttons and price from it,
 * so NextCar, PrevCar and onStart go through it. BuyCar charges through moneyManagement and
 * refreshes the buttons, or opens the not-enough panel, whose video ends in WatchVideoDone or
 * NoVideoPopUp. ID is static and outlives the component, which is why onStart checks it against
 * this scene's vehicles.
 */
#include "InAppPurchase.h"

#include "game/ads/WatchVideo.h"
#include "game/balances/MenuSound.h"
#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::Runtime;

namespace {
constexpr int kVideoMoney = 100;
constexpr const char* kFree = "Free";
}  // namespace

void InAppPurchase::describe(platform::Schema<InAppPurchase>& s) {
    s.field("Camera", &InAppPurchase::Camera)
        .field("vehicles", &InAppPurchase::vehicles)
        .field("nextButton", &InAppPurchase::nextButton)
        .field("BackButton", &InAppPurchase::BackButton)
        .field("target", &InAppPurchase::target)
        .field("CamLookAt", &InAppPurchase::CamLookAt)
        .field("Price", &InAppPurchase::Price)
        .field("Lock", &InAppPurchase::Lock)
        .field("Shop", &InAppPurchase::Shop)
        .field("Buy", &InAppPurchase::Buy)
        .field("vehiclePriceText", &InAppPurchase::vehiclePriceText)
        .field("notEnoughCoinsPanel", &InAppPurchase::notEnoughCoinsPanel)
        .field("NoVideo", &InAppPurchase::NoVideo)
        .field("levelName", &InAppPurchase::levelName)
        .field("clickSound", &InAppPurchase::clickSound)
        .field("selectButtons", &InAppPurchase::selectButtons)
        .field("colourScreen", &InAppPurchase::colourScreen)
        .field("garageScreen", &InAppPurchase::garageScreen)
        .op("NextCar", &InAppPurchase::NextCar)
        .op("PrevCar", &InAppPurchase::PrevCar)
        .op("BuyCar", &InAppPurchase::BuyCar)
        .op("SelectCar", &InAppPurchase::SelectCar)
        .op("OpenColours", &InAppPurchase::OpenColours)
        .op("BackMenu", &InAppPurchase::BackMenu)
        .op("NotEnoughCoinsPanelOff", &InAppPurchase::NotEnoughCoinsPanelOff)
        .op("WatchVideo", &InAppPurchase::WatchVideo)
        .op("WatchVideoDone", &InAppPurchase::WatchVideoDone)
        .op("NoVideoPopUp", &InAppPurchase::NoVideoPopUp)
        .op("ButtonClick", &InAppPurchase::ButtonClick);
}

bool InAppPurchase::owned(int vehicle) {
    return state::isOwned(vehicle) || state::isSet(state::kUnlockedCars);
}

int InAppPurchase::storedCarId(int count) {
    const int id = state::read(state::kCarId);
    return id >= 0 && id < count ? id : 0;
}

void InAppPurchase::onStart() {
    audioSource_ = platform::Ref<platform::audio::AudioSource>(
        object().getComponent<platform::audio::AudioSource>());
    moneyManagement =
        platform::Ref<MoneyManagement>(Runtime::current().findObjectOfType<MoneyManagement>(true));
    setShown(notEnoughCoinsPanel, false);
    setShown(NoVideo, false);
    // The first-run mark is kept with the same calls as vehicle ownership, under its own number,
    // so vehicle 0 is given once and later starts skip this.
    if (!state::isOwned(state::kFirstRun)) {
        state::setOwned(0);
        state::setOwned(state::kFirstRun);
    }
    show(ID >= 0 && ID < count() ? ID : 0);
    if (moneyManagement) moneyManagement->UpdateDisplay();
}

void InAppPurchase::onUpdate() {
    // While either panel is open the back key closes it; with both closed it leaves for the main
    // menu.
    backKey_.update(
        isShown(notEnoughCoinsPanel) || isShown(NoVideo), [this] { NotEnoughCoinsPanelOff(); },
        [this] { BackMenu(); });
}

void InAppPurchase::show(int id) {
    ID = id;
    state::write(state::kCarId, ID);
    // Read back through the range check, so an id outside the list ends as 0; this has to come
    // before the calls below, which work from ID.
    ID = storedCarId(count());
    for (int i = 0; i < count(); ++i) setShown(vehicles[static_cast<size_t>(i)], i == ID);
    setShown(BackButton, ID > 0);
    setShown(nextButton, ID < count() - 1);
    aimCamera();
    UpdateGuiButtons();
    UpdateVehiclePrice();
}

void InAppPurchase::aimCamera() {
    if (!Camera) return;
    const auto i = static_cast<size_t>(ID);
    // The two lists are checked apart: one shorter than `vehicles` leaves the camera's earlier
    // point in place.
    if (i < target.size()) Camera->Target = target[i];
    if (i < CamLookAt.size()) Camera->Player = CamLookAt[i];
}

void InAppPurchase::NextCar() {
    if (ID < count() - 1) show(ID + 1);
}

void InAppPurchase::PrevCar() {
    if (ID > 0) show(ID - 1);
}

void InAppPurchase::UpdateGuiButtons() {
    const bool own = owned(ID);
    setShown(Lock, !own);
    setShown(Buy, !own);
    setShown(selectButtons, own);
    if (own && vehiclePriceText) vehiclePriceText->setText(kFree);
}

void InAppPurchase::UpdateVehiclePrice() {
    if (!vehiclePriceText) return;
    setShown(vehiclePriceText, true);
    if (ID == 0 || owned(ID)) {
        vehiclePriceText->setText(kFree);
        return;
    }
    // The label shows what is charged, so the two can never disagree.
    const auto i = static_cast<size_t>(ID);
    if (i < Price.size()) vehiclePriceText->setText(std::to_string(Price[i]));
}

void InAppPurchase::BuyCar() {
    const auto i = static_cast<size_t>(ID);
    // An owned vehicle is never charged again, and one without a Price entry cannot be bought.
    if (!moneyManagement || owned(ID) || i >= Price.size()) return;
    // The price may use up all the money: 500 buys a vehicle priced 500, 499 opens the panel.
    if (moneyManagement->totalMoney < Price[i]) {
        setShown(notEnoughCoinsPanel, true);
        moneyManagement->PlayAudio(1);
        return;
    }
    // Ownership is stored before UpdateGuiButtons runs, since that asks owned() whether to swap
    // the lock and buy objects for the select buttons.
    state::setOwned(ID);
    state::set(state::kUnlockAllPlayer);
    // SetMoney is given a change, not a total: a price goes in negative, the video reward
    // positive.
    moneyManagement->SetMoney(-Price[i]);
    moneyManagement->PlayAudio(0);
    UpdateGuiButtons();
    moneyManagement->UpdateDisplay();
}

void InAppPurchase::SelectCar() {
    if (!owned(ID)) return;
    state::write(state::kCarId, ID);
    // The scene name is copied into the callback, so it does not read this object when it runs.
    // The last argument is true where a scene is loaded and false in OpenColours, which stays in
    // this one.
    screenChange_.start(
        *this, [scene = levelName] { Runtime::current().scenes().loadSceneAsync(scene); }, true);
}

void InAppPurchase::OpenColours() {
    if (!owned(ID)) return;
    state::write(state::kCarId, ID);
    screenChange_.start(
        *this,
        [this] {
            setShown(garageScreen, false);
            setShown(colourScreen, true);
        },
        false);
}

void InAppPurchase::BackMenu() {
    screenChange_.start(
        *this, [] { Runtime::current().scenes().loadScene("MainMenu"); }, true);
}

void InAppPurchase::NotEnoughCoinsPanelOff() {
    setShown(notEnoughCoinsPanel, false);
    setShown(NoVideo, false);
}

void InAppPurchase::WatchVideo() {
    // Both callbacks close the not-enough panel, but only WatchVideoDone pays.
    game::WatchVideo::WatchRewardedVideo(this, &InAppPurchase::WatchVideoDone,
                                         &InAppPurchase::NoVideoPopUp);
}

void InAppPurchase::WatchVideoDone() {
    setShown(notEnoughCoinsPanel, false);
    if (!moneyManagement) return;
    moneyManagement->SetMoney(kVideoMoney);
    moneyManagement->PlayAudio(0);
    moneyManagement->UpdateDisplay();
}

void InAppPurchase::NoVideoPopUp() {
    setShown(notEnoughCoinsPanel, false);
    setShown(NoVideo, true);
}

void InAppPurchase::ButtonClick() {
    playAtSoundVolume(audioSource_.get(), clickSound);
}

}  // namespace game
