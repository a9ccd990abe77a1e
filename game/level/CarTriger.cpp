/*
 * Reacts to what the vehicle drives into. A coin moves the respawn point at once, while its count
 * and payment follow in a routine half a second later; the finish marks the run as won first and
 * lets a second routine stop the car and hand over to the GameManager. Apart from that, the
 * motor's volume is compared with the stored sound setting each frame.
 */
#include "CarTriger.h"

#include <string>

#include "GameManager.h"
#include "LevelManager.h"
#include "Rotator.h"
#include "SuccecCamra.h"
#include "game/balances/ScoreManager.h"
#include "game/state/Keys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"
#include "platform/vehicle/CarController.h"

namespace game {

using platform::physics::Rigidbody;
using platform::vehicle::CarController;

void CarTriger::describe(platform::Schema<CarTriger>& s) {
    s.field("SucParti", &CarTriger::SucParti)
        .field("GM", &CarTriger::GM)
        .field("count", &CarTriger::count)
        .op("updateCoins", &CarTriger::updateCoins);
}

void CarTriger::onUpdate() {
    checkvaluem();
}

void CarTriger::checkvaluem() {
    auto* car = object().getComponent<CarController>();
    if (!car) return;
    const int byDefault = state::read(state::kByDefault);
    // At 0 the motor keeps a fixed volume and the sound setting is not asked; a value other than 0
    // or 1 leaves the volume alone.
    if (byDefault == 0) {
        car->maxMotorSoundVolume = 0.85f;
    } else if (byDefault == 1) {
        enginevalue = car->maxMotorSoundVolume;
        soundvalue = state::read(state::kSoundValue);
        if (enginevalue != soundvalue) car->maxMotorSoundVolume = soundvalue;
    }
}

void CarTriger::onTriggerEnter(platform::Collider& other) {
    platform::SceneObject& o = other.object();
    if (o.compareTag("coins")) pickCoin(o);
    if (o.compareTag("success")) finish(o);
}

void CarTriger::pickCoin(platform::SceneObject& coin) {
    // The respawn point takes the coin's position but the car's rotation, so it points the way the
    // car was heading.
    if (GM && GM->CarPosition) {
        GM->CarPosition->transform().setPosition(coin.transform().position());
        GM->CarPosition->transform().setRotation(object().transform().rotation());
    }
    auto& rt = platform::Runtime::current();
    // The box collider goes at once while the coin stays for another 0.6 s, so that the same coin
    // is not picked up twice.
    if (auto* box = coin.getComponent<platform::physics::BoxCollider>()) rt.destroy(*box);
    if (auto* r = coin.getComponent<Rotator>()) {
        r->go = true;
        r->dest = true;
    }
    if (GameManager::Instance) GameManager::Instance->CoinsPickSound();
    temp = &coin;
    startRoutine(coinsDest());
}

platform::Routine CarTriger::coinsDest() {
    co_await platform::Seconds{0.5f};
    if (GM) {
        // The first coin sets the level's reward to 100; a run without coins keeps the reward it
        // had.
        if (count == 0) GM->levelReward = 100;
        ++count;
        ++collected_;
        const int total = GM->LM ? GM->LM->totalCoins : 0;
        if (GM->coinsText)
            GM->coinsText->setText(std::to_string(count) + "/" + std::to_string(total));
    }
    if (ScoreManager::instance) ScoreManager::instance->AddPoints(kCoinValue);
    co_await platform::Seconds{0.1f};
    if (temp) platform::Runtime::current().destroy(*temp);
}

void CarTriger::finish(platform::SceneObject& finishTrigger) {
    // A car that rolls over the line after its run has failed does not turn the failure into a
    // win.
    if (!GM || GM->runEnd() == GameManager::RunEnd::Failed) return;
    // Past the line the clock stops and the run can only be won: the second before the gate
    // must not time it out, and a fall after the line is no crash.
    GM->timerStart = false;
    GM->markWon();
    setShown(GM->TorvaCanvas, false);
    if (auto* body = object().getComponent<Rigidbody>()) body->setDrag(6);
    setShown(SucParti, true);
    if (GM->TorvaCamera) GM->TorvaCamera->setEnabled(false);
    GM->GuiOff();
    if (GameManager::Instance) GameManager::Instance->SucessSound();
    if (GM->TorvaCamera)
        if (auto* circling = GM->TorvaCamera->object().getComponent<SuccecCamra>()) {
            circling->succes = true;
            circling->setEnabled(true);
        }
    startRoutine(wait());
    // With the trigger off, a car still rolling across the line cannot start the finish again.
    finishTrigger.setActive(false);
}

platform::Routine CarTriger::wait() {
    co_await platform::Seconds{1.0f};
    count = 0;
    // The stronger drag and the stopped motor bring the car to rest before LevelComplete decides
    // between the rating prompt and the success panel.
    if (auto* body = object().getComponent<Rigidbody>()) body->setDrag(10);
    if (auto* car = object().getComponent<CarController>()) car->StopMotor();
    if (GM) GM->LevelComplete();
}

void CarTriger::updateCoins() {
    if (ScoreManager::instance) ScoreManager::instance->AddPoints(kCoinValue);
    if (GM && GM->ScoreText) GM->ScoreText->setText(std::to_string(GM->TotalScore));
}

}  // namespace game
