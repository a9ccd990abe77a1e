#pragma once

namespace game {

// What the tutorial needs of the level it opens: the level's controller provides it, so the
// presentation needs nothing of the level.
class InstructionsHost {
public:
    virtual ~InstructionsHost() = default;
    // Runs the level's start countdown.
    virtual void LevelInstructions() = 0;
};

}  // namespace game
