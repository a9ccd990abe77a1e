/*
 * Puts the plain fail panel in place of the respawn offer once Later, registered here by name, is
 * called.
 */
#include "LevelFail.h"

#include "GameManager.h"

namespace game {

void LevelFail::describe(platform::Schema<LevelFail>& s) {
    s.field("LevelFailpop", &LevelFail::LevelFailpop)
        .field("Respawnpop", &LevelFail::Respawnpop)
        .op("Later", &LevelFail::Later);
}

void LevelFail::Later() {
    setShown(Respawnpop, false);
    setShown(LevelFailpop, true);
}

}  // namespace game
