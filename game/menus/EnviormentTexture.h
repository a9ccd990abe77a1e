#pragma once

#include <vector>

#include "changeTexture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// Dresses its own renderer for the selected mode: desert or snow materials on the same mesh.
// The entries' Render is not used; the renderer is always the one on this object.
class EnviormentTexture : public platform::Component {
public:
    platform::Ref<platform::render::MeshRenderer> Render;  // found at run time
    std::vector<numberofRend> dress;                       // by mode index, 0 or 1
    int enviormentTexture = 0;                             // the mode read at start

    static void describe(platform::Schema<EnviormentTexture>& s);

    void onStart() override;
    void dressIs(int x);

private:
    bool warnedIndex_ = false;
    bool warnedSlot_ = false;
    bool warnedRenderer_ = false;
};

}  // namespace game
