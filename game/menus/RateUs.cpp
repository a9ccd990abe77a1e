/*
 * Takes the star prompt from choice to close. PickStar records the rating, SubmitRating acts on it
 * and swaps the star panel for the feedback panel, and RatingDone then lets the win go on. Later
 * does its closing in one step, without a submit.
 */
#include "RateUs.h"

#include "RatingHost.h"
#include "game/ads/AdManagement.h"
#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneObject.h"

namespace game {

using platform::setShown;

void RateUs::describe(platform::Schema<RateUs>& s) {
    s.field("Submit_Btn", &RateUs::Submit_Btn)
        .field("Stars", &RateUs::Stars)
        .field("ratedStar", &RateUs::ratedStar)
        .field("unratedstar", &RateUs::unratedstar)
        .field("Emojies", &RateUs::Emojies)
        .field("picEmoj", &RateUs::picEmoj)
        .field("star_Panel", &RateUs::star_Panel)
        .field("feedback_Panel", &RateUs::feedback_Panel)
        .op("PickStar", &RateUs::PickStar)
        .op("SubmitRating", &RateUs::SubmitRating)
        .op("Later", &RateUs::Later)
        .op("RatingDone", &RateUs::RatingDone);
}

void RateUs::onStart() {
    if (Submit_Btn) Submit_Btn->setInteractable(true);
    // Stands until PickStar replaces it, and already passes the > 3 test in SubmitRating.
    Rating = 4;
}

void RateUs::PickStar(int value) {
    if (Submit_Btn) Submit_Btn->setInteractable(true);
    Rating = value;
    // All stars are cleared first so that a lower second choice takes effect: going from 5 to 3
    // leaves only entries 0 to 2 rated.
    for (auto& star : Stars)
        if (star) star->sprite = unratedstar;
    for (int i = 0; i < value && i < static_cast<int>(Stars.size()); ++i)
        if (Stars[static_cast<size_t>(i)]) Stars[static_cast<size_t>(i)]->sprite = ratedStar;
    // A rating the face list does not cover keeps the face as it is.
    if (Emojies && value >= 1 && value <= static_cast<int>(picEmoj.size())) {
        Emojies->object().setActive(true);
        Emojies->sprite = picEmoj[static_cast<size_t>(value - 1)];
    }
}

// Any submitted rating is stored as rated, low ones too. The host is not told to go on yet; that
// waits for RatingDone.
void RateUs::SubmitRating() {
    // A good rating opens the game's store page.
    if (Rating > 3 && RatingHost::current && AdManagement::instance)
        AdManagement::instance->RateUs();
    setShown(star_Panel, false);
    setShown(feedback_Panel, true);
    state::set(state::kRated);
    if (RatingHost::current) RatingHost::current->clearRatingFlag();
}

// Clears the level's flag but does not store kRated.
void RateUs::Later() {
    object().setActive(false);
    if (!RatingHost::current) return;
    RatingHost::current->clearRatingFlag();
    RatingHost::current->ratingFinished();
}

void RateUs::RatingDone() {
    object().setActive(false);
    if (RatingHost::current) RatingHost::current->ratingFinished();
}

}  // namespace game
