/*
 * Fills the shared component registry, which ties the names used in scene files to C++ types. The
 * platform's modules and the menus register through functions of their own; the remaining game
 * components are added here one by one, grouped roughly into presentation, level play and shop or
 * balance. Two level generators are entered beside them under names of their own. Registration has
 * to come before the loading of a scene that uses these names. A new component outside the menus
 * needs both its header and an add line here.
 */
#include "registry.h"

#include "game/ads/AdLoad.h"
#include "game/ads/AdManagement.h"
#include "game/ads/Analytics.h"
#include "game/ads/GameLoad.h"
#include "game/ads/IAPUI.h"
#include "game/ads/PelionConsentController.h"
#include "game/ads/TimersManager.h"
#include "game/ads/WatchvideoDataManger.h"
#include "game/balances/BalancePulse.h"
#include "game/balances/GetScore.h"
#include "game/balances/MoneyManagement.h"
#include "game/balances/ScoreManager.h"
#include "game/level/CLProgress.h"
#include "game/level/CarTriger.h"
#include "game/level/Checkpoint.h"
#include "game/level/FlipRescue.h"
#include "game/level/GameManager.h"
#include "game/level/GhostCar.h"
#include "game/level/Ground.h"
#include "game/level/JobDon.h"
#include "game/level/LevelFail.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelResult.h"
#include "game/level/LevelVehicles.h"
#include "game/level/LevelZoneGenerator.h"
#include "game/level/Rotator.h"
#include "game/level/StartSplrits.h"
#include "game/level/SuccecCamra.h"
#include "game/level/SuccessBanner.h"
#include "game/level/UpdateScore.h"
#include "game/level/coinhit.h"
#include "game/menus/registerMenuComponents.h"
#include "game/presentation/CameraMoveLeft.h"
#include "game/presentation/CameraMoveRight.h"
#include "game/presentation/CheckActiveLoading.h"
#include "game/presentation/ClickCounter.h"
#include "game/presentation/DrageItems.h"
#include "game/presentation/EyeCutScene.h"
#include "game/presentation/FIlAmountTween.h"
#include "game/presentation/FadeTween.h"
#include "game/presentation/FlyInAnimation.h"
#include "game/presentation/IntroDirector.h"
#include "game/presentation/IntroGate.h"
#include "game/presentation/Loading.h"
#include "game/presentation/LoadingCanvas.h"
#include "game/presentation/LoadingScript.h"
#include "game/presentation/MoveMouse.h"
#include "game/presentation/MoveTween.h"
#include "game/presentation/OnBording.h"
#include "game/presentation/PlayerAnimationC.h"
#include "game/presentation/PlayerInputControllerC.h"
#include "game/presentation/PlayerMove.h"
#include "game/presentation/RPGCamera.h"
#include "game/presentation/ScaleAnimation.h"
#include "game/presentation/ScaleTween.h"
#include "game/presentation/SliderMove.h"
#include "game/presentation/T_Text.h"
#include "game/presentation/TargetMove.h"
#include "game/presentation/Tutorial.h"
#include "game/presentation/TutorialEnable.h"
#include "game/presentation/WinStatement.h"
#include "game/presentation/rotationset.h"
#include "platform/animation/registerAnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/input/registerInputComponents.h"
#include "platform/physics/registerPhysicsComponents.h"
#include "platform/render/registerRenderComponents.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/registerUiComponents.h"
#include "platform/vehicle/registerVehicleComponents.h"

namespace game {

void registerComponents() {
    platform::ui::registerUiComponents();
    platform::input::registerInputComponents();
    platform::audio::registerAudioComponents();
    platform::physics::registerPhysicsComponents();
    platform::vehicle::registerVehicleComponents();
    platform::render::registerRenderComponents();
    platform::registerAnimationComponents();
    // Menu components have their own registration function, so a new menu type belongs there and
    // not in the list below.
    registerMenuComponents();
    // Held by reference so that the lines below fill the shared instance and not a copy.
    auto& r = platform::ComponentRegistry::instance();
    // The template argument is the C++ type and the string is the name scenes use. The compiler
    // doesn't compare the two: a class can be renamed freely while its string stays, but changing
    // a string cuts off the scenes that still carry the old name.
    r.add<ClickCounter>("ClickCounter");
    r.add<AdLoad>("AdLoad");
    r.add<AdManagement>("AdManagement");
    r.add<PelionConsentController>("PelionConsentController");
    r.add<GameLoad>("GameLoad");
    r.add<Analytics>("Analytics");
    r.add<TimersManager>("TimersManager");
    r.add<Loading>("Loading");
    r.add<LoadingScript>("LoadingScript");
    r.add<CheckActiveLoading>("CheckActiveLoading");
    r.add<LoadingCanvas>("LoadingCanvas");
    r.add<ScaleTween>("ScaleTween");
    r.add<FlyInAnimation>("FlyInAnimation");
    r.add<ScaleAnimation>("ScaleAnimation");
    r.add<FIlAmountTween>("FIlAmountTween");
    r.add<FadeTween>("FadeTween");
    r.add<MoveTween>("MoveTween");
    // Names are case-sensitive as C++ strings, so the lower-case spelling here and in coinhit is
    // part of the name.
    r.add<rotationset>("rotationset");
    r.add<WinStatement>("WinStatement");
    // SliderMove has no behaviour, yet it is listed so that scenes which mark a slider handle with
    // it can name it.
    r.add<SliderMove>("SliderMove");
    r.add<DrageItems>("DrageItems");
    r.add<EyeCutScene>("EyeCutScene");
    // The two senses of ScriptedCameraMove are registered, not the base itself: its protected
    // constructor takes the turn direction, which the derived types have to supply.
    r.add<CameraMoveLeft>("CameraMoveLeft");
    r.add<CameraMoveRight>("CameraMoveRight");
    r.add<MoveMouse>("MoveMouse");
    r.add<TargetMove>("TargetMove");
    r.add<IntroDirector>("IntroDirector");
    r.add<IntroGate>("IntroGate");
    r.add<RPGCamera>("RPGCamera");
    r.add<PlayerMove>("PlayerMove");
    r.add<PlayerInputControllerC>("PlayerInputControllerC");
    r.add<PlayerAnimationC>("PlayerAnimationC");
    // Tutorial looks up its InstructionsHost in the running scene by type, so that link needs no
    // name in this list.
    r.add<Tutorial>("Tutorial");
    r.add<TutorialEnable>("TutorialEnable");
    r.add<OnBording>("OnBording");
    r.add<T_Text>("T_Text");

    r.add<GameManager>("GameManager");
    r.add<CLProgress>("CLProgress");
    r.add<StartSplrits>("StartSplrits");
    r.add<LevelManager>("LevelManager");
    r.add<Checkpoint>("Checkpoint");
    r.add<CarTriger>("CarTriger");
    r.add<FlipRescue>("FlipRescue");
    r.add<GhostCar>("GhostCar");
    r.add<Ground>("Ground");
    r.add<coinhit>("coinhit");
    r.add<Rotator>("Rotator");
    // This spelling, like several others here, matches the class; correcting the string alone
    // would change the name that scenes must use.
    r.add<SuccecCamra>("SuccecCamra");
    r.add<ScoreManager>("ScoreManager");
    r.add<JobDon>("JobDon");
    r.add<LevelFail>("LevelFail");
    r.add<SuccessBanner>("SuccessBanner");
    r.add<LevelResult>("LevelResult");
    r.add<GetScore>("GetScore");
    r.add<UpdateScore>("UpdateScore");
    r.add<LevelVehicles>("LevelVehicles");
    // Generators are entered as functions instead of types. This one also passes playedZoneInput
    // as a third argument, which the vehicle generator does without.
    r.addGenerator("LevelZones", generateLevelZones, playedZoneInput);
    // The name LevelVehicles is used twice, once for the component added above and once for this
    // generator; they are entered through different calls, so renaming one leaves the other as it
    // is.
    r.addGenerator("LevelVehicles", generateLevelVehicles);

    r.add<WatchvideoDataManger>("WatchvideoDataManger");
    r.add<IAPUI>("IAPUI");
    r.add<BalancePulse>("BalancePulse");
    r.add<MoneyManagement>("MoneyManagement");
}

}  // namespace game
