#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Image.h"

namespace game {

// The cross-promotion banner on the win panel: each win shows the next picture in turn, and a
// click opens the promoted app's store page.
class SuccessBanner : public platform::Component {
public:
    platform::Ref<platform::ui::Image> BannerImage;
    std::vector<platform::AssetName> BannerSprites;
    std::vector<std::string> Bannerurl;  // the promoted app of each picture
    static inline int BannerNo = 0;      // the next picture; lives as long as the process

    static void describe(platform::Schema<SuccessBanner>& s);
    void onStart() override;
    void BannerLink();
};

}  // namespace game
