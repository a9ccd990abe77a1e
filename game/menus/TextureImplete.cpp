/*
 * Colours a vehicle body by rewriting its first two material slots, the second from the stored
 * colour number. This happens on creation and again whenever the registered operation is called.
 */
#include "TextureImplete.h"

#include "game/state/Keys.h"
#include "platform/runtime/Log.h"

namespace game {

using platform::Log;

void TextureImplete::describe(platform::Schema<TextureImplete>& s) {
    s.field("CarBody", &TextureImplete::CarBody)
        .field("CarMaterials", &TextureImplete::CarMaterials)
        .field("CarMaterials_1", &TextureImplete::CarMaterials_1)
        .op("ImpletementTexture", &TextureImplete::ImpletementTexture);
}

void TextureImplete::onCreate() {
    Instance = this;
    ImpletementTexture();
}

void TextureImplete::onDestroy() {
    // A later object may have taken over Instance, and an older one going away must not clear it.
    if (Instance == this) Instance = nullptr;
}

void TextureImplete::ImpletementTexture() {
    if (!CarBody) return;
    // A copy: the body changes only at setSharedMaterials, and slots past the second keep their
    // materials.
    std::vector<std::string> list = CarBody->sharedMaterials();
    // Bodies carry a base slot and a colour slot; a body made with fewer still gets both.
    if (list.size() < 2) list.resize(2);
    list[0] = CarMaterials_1;
    int colour = state::read(state::kCarTextureNumber);
    if (colour < 0 || static_cast<size_t>(colour) >= CarMaterials.size()) {
        if (!warnedIndex_)
            Log::warning("TextureImplete on " + object().path() + ": stored colour " +
                         std::to_string(colour) + " is not one of the " +
                         std::to_string(CarMaterials.size()) + " colours; showing colour 0");
        warnedIndex_ = true;
        colour = 0;
    }
    // With no colours listed, the second slot keeps what it had.
    if (!CarMaterials.empty()) list[1] = CarMaterials[static_cast<size_t>(colour)];
    CarBody->setSharedMaterials(std::move(list));
}

}  // namespace game
