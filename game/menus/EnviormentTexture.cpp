/*
 * Takes the stored mode at start as an index into `dress` and applies that entry's material
 * changes to the renderer on this object. dressIs can also be called by itself; a missing renderer
 * or entry leaves the materials alone, and each kind of failure is logged once per component.
 */
#include "EnviormentTexture.h"

#include <string>

#include "game/state/Keys.h"
#include "platform/runtime/Log.h"

namespace game {

using platform::Log;
using platform::render::MeshRenderer;

void EnviormentTexture::describe(platform::Schema<EnviormentTexture>& s) {
    s.field("dress", &EnviormentTexture::dress)
        .field("enviormentTexture", &EnviormentTexture::enviormentTexture)
        .op("dressIs", &EnviormentTexture::dressIs);
}

void EnviormentTexture::onStart() {
    enviormentTexture = state::read(state::kSelectedMode);
    dressIs(enviormentTexture);
}

void EnviormentTexture::dressIs(int x) {
    Render = object().getComponent<MeshRenderer>();
    if (!Render) {
        if (!warnedRenderer_)
            Log::warning("EnviormentTexture on " + object().path() +
                         ": the object has no MeshRenderer; nothing changed");
        warnedRenderer_ = true;
        return;
    }
    if (x < 0 || static_cast<size_t>(x) >= dress.size()) {
        if (!warnedIndex_)
            Log::warning("EnviormentTexture on " + object().path() + ": mode " + std::to_string(x) +
                         " has no dress (" + std::to_string(dress.size()) +
                         " given); nothing changed");
        warnedIndex_ = true;
        return;
    }
    // The changes are applied on every call that gets here; the warning flag is tested second, so
    // an earlier warning does not stop them.
    if (!applyMaterialChanges(*Render, dress[static_cast<size_t>(x)]) && !warnedSlot_) {
        Log::warning("EnviormentTexture on " + object().path() + ": mode " + std::to_string(x) +
                     " changes a slot the renderer does not have; that change is skipped");
        warnedSlot_ = true;
    }
}

}  // namespace game
