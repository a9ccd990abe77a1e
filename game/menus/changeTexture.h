#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Schema.h"

namespace platform::render {
class MeshRenderer;
}

namespace game {

// One material slot of a renderer and the material it gets.
struct materialNumber {
    int matNumber = 0;
    std::string chnagedMat;

    static void describe(platform::StructSchema<materialNumber>& s);
};

// A renderer and the slots to change on it; `mat` is its material list, filled at run time.
struct numberofRend {
    platform::Ref<platform::SceneObject> Render;
    std::vector<std::string> mat;
    std::vector<materialNumber> matNum;

    static void describe(platform::StructSchema<numberofRend>& s);
};

// Everything one colour changes.
struct dress {
    std::vector<numberofRend> numRend;

    static void describe(platform::StructSchema<dress>& s);
};

// Puts the stored colour on every part of a displayed vehicle beyond the body: trims, mirrors,
// spoilers, each a renderer with its own slots.
class changeTexture : public platform::Component {
public:
    std::vector<dress> dres;  // by colour index
    int carTexture = 0;       // the colour index read at start

    static void describe(platform::Schema<changeTexture>& s);

    void onStart() override;
    void dressIs(int x);

private:
    bool warnedIndex_ = false;
    bool warnedSlot_ = false;
    bool warnedRenderer_ = false;
};

// Writes each change into `entry.mat` (read fresh from `renderer`) and assigns it back. A slot
// outside the list is skipped; returns false when one was.
bool applyMaterialChanges(platform::render::MeshRenderer& renderer, numberofRend& entry);

}  // namespace game
