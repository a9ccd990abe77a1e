/*
 * Runs the cut on two flags: fillUp closes the lids, FillDown opens them, and with neither set the
 * update does nothing. Once the lids are shut, the update starts ShowText(), which clears fillUp,
 * times the text and then sets FillDown. When the lids are open again, the object deactivates
 * itself.
 */
#include "EyeCutScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace game {

namespace {
constexpr float kLidSpeed = 0.6f;  // fill per second: about 1.67 s to close or open
}

void EyeCutScene::describe(platform::Schema<EyeCutScene>& s) {
    s.field("GM", &EyeCutScene::GM)
        .field("Fill_Images", &EyeCutScene::Fill_Images)
        .field("SceneText", &EyeCutScene::SceneText)
        .field("TextTime", &EyeCutScene::TextTime)
        .field("Statement", &EyeCutScene::Statement)
        .field("textShow", &EyeCutScene::textShow)
        .field("fillUp", &EyeCutScene::fillUp)
        .field("FillDown", &EyeCutScene::FillDown)
        .field("audioS", &EyeCutScene::audioS)
        .field("pPos", &EyeCutScene::pPos)
        .field("newPos", &EyeCutScene::newPos)
        .op("myCut", &EyeCutScene::myCut);
}

void EyeCutScene::onStart() {
    hasLids();
}

// Without both lids the cut cannot close or open; it says so once and stays as it is.
bool EyeCutScene::hasLids() {
    const bool ok = Fill_Images.size() >= 2 && Fill_Images[0] && Fill_Images[1];
    if (!ok && !warnedLids_) {
        warnedLids_ = true;
        platform::Log::error("EyeCutScene on " + object().path() +
                             ": Fill_Images needs two images");
    }
    return ok;
}

// The first lid decides for both, as they move by equal steps. Call it only after hasLids() has
// returned true, since the image is used unchecked.
float EyeCutScene::lid() const {
    return Fill_Images[0]->fillAmount;
}

void EyeCutScene::moveLids(float by) {
    for (size_t i = 0; i < 2; ++i) Fill_Images[i]->setFillAmount(Fill_Images[i]->fillAmount + by);
}

void EyeCutScene::switchAudio(bool on) {
    if (auto* source = object().getComponent<platform::audio::AudioSource>())
        source->setEnabled(on);
}

void EyeCutScene::myCut() {
    platform::setShown(SceneText, false);
    fillUp = true;
    if (!hasLids()) return;
    // Begins with open eyes, whatever fill an earlier cut or the scene left.
    for (size_t i = 0; i < 2; ++i) Fill_Images[i]->setFillAmount(0);
}

void EyeCutScene::onUpdate() {
    if (!fillUp && !FillDown) return;
    if (!hasLids()) return;
    const float dt = platform::Runtime::current().time().deltaTime();
    if (fillUp) {
        if (lid() < 1) {
            moveLids(kLidSpeed * dt);
        } else {
            if (audioS) switchAudio(true);
            // ShowText() clears fillUp as its first act, which keeps later updates from starting a
            // second routine.
            startRoutine(ShowText());
        }
    }
    if (FillDown) {
        if (lid() > 0) {
            moveLids(-kLidSpeed * dt);
        } else {
            if (audioS) {
                switchAudio(false);
                // With the flag cleared, a later myCut() leaves the audio source alone unless
                // audioS is set again.
                audioS = false;
            }
            FillDown = false;
            // IntroDirector waits for its wake cut's object to become inactive before it goes on.
            object().setActive(false);
        }
    }
}

// Keeps the eyes shut for a second on each side of the text: with TextTime 3 that is 1 + 3 + 1 = 5
// seconds.
platform::Routine EyeCutScene::ShowText() {
    fillUp = false;
    co_await platform::Seconds{1.0f};
    platform::setShown(SceneText, true);
    if (SceneText) SceneText->setText(Statement);
    co_await platform::Seconds{TextTime};
    platform::setShown(SceneText, false);
    co_await platform::Seconds{1.0f};
    FillDown = true;
}

}  // namespace game
