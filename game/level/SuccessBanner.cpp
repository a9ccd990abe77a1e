/*
 * Steps through the pictures with a counter that all instances share. onStart shows picture
 * BannerNo and moves the counter on, so BannerLink looks one back for the picture on screen and
 * needs onStart to have run.
 */
#include "SuccessBanner.h"

#include "game/ads/AdManagement.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace game {

void SuccessBanner::describe(platform::Schema<SuccessBanner>& s) {
    s.field("BannerImage", &SuccessBanner::BannerImage)
        .field("BannerSprites", &SuccessBanner::BannerSprites)
        .field("Bannerurl", &SuccessBanner::Bannerurl)
        .op("BannerLink", &SuccessBanner::BannerLink);
}

void SuccessBanner::onStart() {
    // With no pictures there is nothing to promote: no empty frame on the win panel.
    if (BannerSprites.empty()) {
        object().setActive(false);
        return;
    }
    // Wraps past the last picture, or when this list is shorter than the one before: 3 pictures
    // show as 0, 1, 2, 0.
    if (BannerNo < 0 || BannerNo >= static_cast<int>(BannerSprites.size())) BannerNo = 0;
    if (BannerImage) BannerImage->sprite = BannerSprites[static_cast<size_t>(BannerNo)];
    BannerNo += 1;
}

void SuccessBanner::BannerLink() {
    const int shown = BannerNo - 1;
    if (shown < 0 || shown >= static_cast<int>(Bannerurl.size()) ||
        Bannerurl[static_cast<size_t>(shown)].empty()) {
        platform::Log::warning("SuccessBanner on " + object().path() +
                               ": no store page for banner " + std::to_string(shown));
        return;
    }
    if (AdManagement::instance)
        AdManagement::instance->OpenPromotedApp(Bannerurl[static_cast<size_t>(shown)]);
}

}  // namespace game
