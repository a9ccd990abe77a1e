#pragma once

#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Paints a displayed vehicle's body in the stored colour: slot 0 the base, slot 1 the colour.
// The colour screens call ImpletementTexture on Instance after storing a new choice.
class TextureImplete : public platform::Component {
public:
    static inline TextureImplete* Instance = nullptr;  // the last created

    platform::Ref<platform::render::MeshRenderer> CarBody;
    std::vector<std::string> CarMaterials;  // by colour index
    std::string CarMaterials_1;             // the base, for slot 0

    static void describe(platform::Schema<TextureImplete>& s);

    void onCreate() override;
    void onDestroy() override;

    void ImpletementTexture();

private:
    bool warnedIndex_ = false;
};

}  // namespace game
