/*
 * Turns contact with a trigger tagged "fail" into a lost run, unless the run is already won. The
 * failure and its reason are set at once, while a routine plays out the rest over 1.6 seconds: the
 * car gives way to a wreck, the cameras change over, and failLevel() is called last.
 */
#include "Ground.h"

#include "GameManager.h"
#include "SuccecCamra.h"
#include "platform/physics/TriggerRelay.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void Ground::describe(platform::Schema<Ground>& s) {
    s.field("GM", &Ground::GM)
        .field("preFeb", &Ground::preFeb)
        .field("failPartical", &Ground::failPartical)
        .field("x", &Ground::x)
        .field("instantiatedCar", &Ground::instantiatedCar);
}

void Ground::onStart() {
    GM = platform::Runtime::current().findObjectOfType<GameManager>();
}

void Ground::onTriggerEnter(platform::Collider& other) {
    if (!other.object().compareTag("fail") || !GM || GM->runEnd() == GameManager::RunEnd::Won)
        return;
    // Comes before the reason, which is set only if the run now counts as failed and has none yet,
    // so the first cause stays.
    GM->markFailed();
    if (GM->runEnd() == GameManager::RunEnd::Failed &&
        GM->failReason() == GameManager::FailReason::None) {
        const platform::SceneObject* volume = platform::physics::TriggerRelay::relayedFrom();
        // Without a relaying volume, or with one not tagged "water", the reason is a fall.
        GM->setFailReason(volume && volume->compareTag("water") ? GameManager::FailReason::Water
                                                                : GameManager::FailReason::Fall);
    }
    GM->GuiOff();
    setShown(failPartical, true);
    startRoutine(wait());
}

platform::Routine Ground::wait() {
    co_await platform::Seconds{0.1f};
    setShown(GM->TorvaCanvas, false);
    SuccecCamra* circling =
        GM->TorvaCamera ? GM->TorvaCamera->object().getComponent<SuccecCamra>() : nullptr;
    // Every accepted contact starts this routine, and x keeps later ones from adding a second
    // wreck.
    if (!x && preFeb && GM->LevelCar) {
        auto& rt = platform::Runtime::current();
        platform::SceneObject* wreck = rt.instantiate(*preFeb);
        const auto& car = GM->LevelCar->transform();
        wreck->transform().setPosition(car.position());
        wreck->transform().setRotation(car.rotation());
        // The wreck is the 4x4 the player drove, not whichever model the template names.
        auto* drove = GM->LevelCar->getComponent<platform::render::MeshRenderer>();
        auto* burnt = wreck->getComponent<platform::render::MeshRenderer>();
        if (drove && burnt) {
            burnt->model = drove->model;
            burnt->size = drove->size;
        }
        wreck->setActive(true);
        instantiatedCar = wreck;
        // Both cameras are pointed at the wreck before the car they may be following is hidden.
        if (GM->TorvaCamera) GM->TorvaCamera->target = wreck;
        if (circling) circling->Target = wreck;
        x = true;
    }
    setShown(failPartical, false);
    setShown(GM->LevelCar, false);
    co_await platform::Seconds{0.5f};
    if (GM->TorvaCamera) GM->TorvaCamera->setEnabled(false);
    if (circling) {
        circling->fail = true;
        circling->setEnabled(true);
    }
    co_await platform::Seconds{1.0f};
    setShown(GM->MainCanvas, false);
    GM->failLevel();
}

}  // namespace game
