/*
 * Dresses a vehicle's parts in a colour by replacing chosen slots of their material lists. At
 * start the stored colour index is read and handed to dressIs, which can also be called with
 * another index. dressIs walks the renderers listed for that colour and applyMaterialChanges
 * rewrites the slots of each. Entries that don't fit the scene are skipped, and each kind of
 * mismatch is logged once per component.
 */
#include "changeTexture.h"

#include "game/state/Keys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Log.h"

namespace game {

using platform::Log;
using platform::render::MeshRenderer;

void materialNumber::describe(platform::StructSchema<materialNumber>& s) {
    s.field("matNumber", &materialNumber::matNumber)
        .field("chnagedMat", &materialNumber::chnagedMat);
}

void numberofRend::describe(platform::StructSchema<numberofRend>& s) {
    s.field("Render", &numberofRend::Render)
        .field("mat", &numberofRend::mat)
        .field("matNum", &numberofRend::matNum);
}

void dress::describe(platform::StructSchema<dress>& s) {
    s.field("numRend", &dress::numRend);
}

void changeTexture::describe(platform::Schema<changeTexture>& s) {
    s.field("dres", &changeTexture::dres)
        .field("carTexture", &changeTexture::carTexture)
        .op("dressIs", &changeTexture::dressIs);
}

bool applyMaterialChanges(MeshRenderer& renderer, numberofRend& entry) {
    bool allInRange = true;
    // Starting from the renderer's current list keeps the slots that no change names, including
    // those set by an earlier colour.
    entry.mat = renderer.materials();
    for (const materialNumber& change : entry.matNum) {
        // With three materials, slots 0 to 2 are accepted; a 3 is skipped and the later changes
        // still apply.
        if (change.matNumber < 0 || static_cast<size_t>(change.matNumber) >= entry.mat.size()) {
            allInRange = false;
            continue;
        }
        entry.mat[static_cast<size_t>(change.matNumber)] = change.chnagedMat;
    }
    renderer.setMaterials(entry.mat);
    return allInRange;
}

void changeTexture::onStart() {
    carTexture = state::read(state::kCarTextureNumber);
    dressIs(carTexture);
}

void changeTexture::dressIs(int x) {
    if (x < 0 || static_cast<size_t>(x) >= dres.size()) {
        if (!warnedIndex_)
            Log::warning("changeTexture on " + object().path() + ": colour " + std::to_string(x) +
                         " has no dress (" + std::to_string(dres.size()) +
                         " given); nothing changed");
        warnedIndex_ = true;
        return;
    }
    for (numberofRend& entry : dres[static_cast<size_t>(x)].numRend) {
        MeshRenderer* renderer =
            entry.Render ? entry.Render->getComponent<MeshRenderer>() : nullptr;
        if (!renderer) {
            if (!warnedRenderer_)
                Log::warning("changeTexture on " + object().path() + ": colour " +
                             std::to_string(x) +
                             " names an object without a MeshRenderer; skipped");
            warnedRenderer_ = true;
            continue;
        }
        // The call stands before the flag in this test, so the changes are applied even after the
        // warning has been given.
        if (!applyMaterialChanges(*renderer, entry) && !warnedSlot_) {
            Log::warning("changeTexture on " + object().path() + ": colour " + std::to_string(x) +
                         " changes a slot " + renderer->object().path() +
                         " does not have; that change is skipped");
            warnedSlot_ = true;
        }
    }
}

}  // namespace game
