#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform::render {

// How a particle effect looks. New kinds go last: scenes store the names.
enum class ParticleKind {
    Confetti,  // coloured paper thrown high, fluttering down
    Splash,    // a low spray of water and grit
};

// Scene names of the particle kinds, in the enum's order.
const std::vector<std::string>& particleKindNames();

// Bursts of particles thrown up where its object stands, again and again while the object is
// active; the particles in the air fall on after it goes.
class ParticleEffect : public Component {
public:
    ParticleKind kind = ParticleKind::Confetti;

    static void describe(Schema<ParticleEffect>& s);
};

}  // namespace platform::render
