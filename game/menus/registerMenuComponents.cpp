/*
 * Tells the component registry which types the menu scenes may name. Each call pairs a C++ type
 * with a string, and scene files find the type through that string alone.
 */
#include "registerMenuComponents.h"
#include "ControlsSettings.h"

#include "AccessibilitySettings.h"
#include "CLManager.h"
#include "DailyReward.h"
#include "EnviormentTexture.h"
#include "GhostToggle.h"
#include "InAppCamera.h"
#include "InAppPurchase.h"
#include "MainMenu.h"
#include "MusicOn.h"
#include "ProgressCarry.h"
#include "RateUs.h"
#include "SettingMusic.h"
#include "SoudCheck.h"
#include "SwatchDrop.h"
#include "TextureImplete.h"
#include "Turntable.h"
#include "bacButton.h"
#include "buttonunlock.h"
#include "changeTexture.h"
#include "inappColorsSelection.h"
#include "modeselectionNew.h"
#include "platform/runtime/ComponentRegistry.h"

namespace game {

// The compiler does not check the strings against the types. Renaming a class leaves its string as
// it was, and changing a string cuts off scene files that still use the old one, so odd spellings
// have to stay as they are.
void registerMenuComponents() {
    auto& r = platform::ComponentRegistry::instance();
    r.add<TextureImplete>("TextureImplete");
    r.add<ControlsSettings>("ControlsSettings");
    r.add<AccessibilitySettings>("AccessibilitySettings");
    r.add<changeTexture>("changeTexture");
    r.add<EnviormentTexture>("EnviormentTexture");
    r.add<RateUs>("RateUs");
    r.add<SettingMusic>("SettingMusic");
    r.add<GhostToggle>("GhostToggle");
    r.add<ProgressCarry>("ProgressCarry");
    r.add<MusicOn>("MusicOn");
    r.add<SoudCheck>("SoudCheck");
    // Mode and level selection, and the small navigation widgets.
    r.add<modeselectionNew>("modeselectionNew");
    r.add<CLManager>("CLManager");
    r.add<bacButton>("bacButton");
    r.add<buttonunlock>("buttonunlock");
    r.add<MainMenu>("MainMenu");
    r.add<DailyReward>("DailyReward");
    // InAppPurchase, InAppCamera, inappColorsSelection and Turntable are also added under the same
    // names by registerGarageComponents(), so a rename has to be made in both functions.
    r.add<InAppPurchase>("InAppPurchase");
    r.add<InAppCamera>("InAppCamera");
    r.add<inappColorsSelection>("inappColorsSelection");
    r.add<SwatchDrop>("SwatchDrop");
    r.add<Turntable>("Turntable");
}

}  // namespace game
