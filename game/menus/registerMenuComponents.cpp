#include "registerMenuComponents.h"

#include "EnviormentTexture.h"
#include "MusicOn.h"
#include "RateUs.h"
#include "SettingMusic.h"
#include "SoudCheck.h"
#include "TextureImplete.h"
#include "changeTexture.h"
#include "platform/runtime/ComponentRegistry.h"

namespace game {

void registerMenuComponents() {
    auto& r = platform::ComponentRegistry::instance();
    r.add<TextureImplete>("TextureImplete");
    r.add<changeTexture>("changeTexture");
    r.add<EnviormentTexture>("EnviormentTexture");
    r.add<RateUs>("RateUs");
    r.add<SettingMusic>("SettingMusic");
    r.add<MusicOn>("MusicOn");
    r.add<SoudCheck>("SoudCheck");
}

}  // namespace game
