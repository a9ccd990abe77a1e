#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "AdTypes.h"
#include "platform/runtime/Color.h"

namespace platform::ads {

// What one simulated ad shows: its art for each size, who it is for, a headline and a call to
// action. The art carries no text, so the words stay data and every size reads the same.
struct AdCreative {
    std::string advertiser;
    std::string headline;
    std::string callToAction = "Learn more";
    AssetName banner;                          // 320x50
    AssetName mediumRectangle;                 // 300x250
    AssetName fullScreen;                      // the picture of a full-screen ad
    Color background{0.09f, 0.11f, 0.15f, 1};  // round the full-screen picture
    Color ink{1, 1, 1, 1};                     // words on that background
    Color accent{0.96f, 0.62f, 0.18f, 1};      // the call-to-action button

    // The banner art that fits a banner of this size.
    const AssetName& art(AdSize size) const;
};

// The creatives the simulated network takes in turn, read from data/settings/ad_creatives.json:
//
//   { "button": "<sprite the call-to-action buttons are drawn with>",
//     "creatives": [ { "advertiser", "headline", "callToAction", "banner", "mediumRectangle",
//                      "fullScreen", "background", "ink", "accent" }, ... ] }
//
// Colours are [r, g, b] or [r, g, b, a]; the three art keys name sprites. A creative without
// an advertiser, headline or call to action is left out; any other bad key keeps its default.
// Each mistake gets one error line naming the file and the place.
struct AdCreatives {
    std::vector<AdCreative> creatives;
    AssetName button;

    // The n-th ad's creative, round the list; with an empty list a plain house ad.
    AdCreative pick(uint64_t n) const;

    static AdCreatives load(const std::filesystem::path& file, bool* ok = nullptr);
    static AdCreatives parse(std::string_view text, std::string_view where, bool* ok = nullptr);
};

}  // namespace platform::ads
