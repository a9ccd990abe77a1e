#pragma once

namespace game {

// What the rating prompt needs of the level whose win it interrupts. The level's controller
// provides it, so the menus need nothing of the level.
class RatingHost {
public:
    static inline RatingHost* current = nullptr;

    virtual ~RatingHost() = default;
    // This level no longer asks for a rating.
    virtual void clearRatingFlag() = 0;
    // The prompt is answered: the win goes on.
    virtual void ratingFinished() = 0;
};

}  // namespace game
