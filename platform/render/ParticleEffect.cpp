/*
 * Ties particle kinds to their scene names by position, so the enum and the list must stay
 * aligned.
 */
#include "ParticleEffect.h"

namespace platform::render {

const std::vector<std::string>& particleKindNames() {
    static const std::vector<std::string> names = {"confetti", "splash"};
    return names;
}

void ParticleEffect::describe(Schema<ParticleEffect>& s) {
    s.field("kind", &ParticleEffect::kind, particleKindNames());
}

}  // namespace platform::render
