#pragma once

#include <memory>

#include "ShapeCollider.h"

class btCapsuleShape;

namespace platform::physics {

// An upright capsule moved by game code, not by the simulation: move() sweeps it through the
// world and slides it along what it meets, stopping skinWidth short. Triggers see it (and it
// passes through them); dynamic bodies are pushed aside. Object rotation does not turn it.
class CharacterController : public ShapeCollider {
public:
    float radius = 0.5f;
    float height = 2.0f;       // end to end, caps included
    float skinWidth = 0.02f;   // the gap it keeps to what it touches
    float slopeLimit = 45.0f;  // degrees: steeper ground does not count as ground

    static void describe(Schema<CharacterController>& s);

    CharacterController();
    ~CharacterController() override;

    // Moves by the displacement as far as the world lets it; then isGrounded() tells whether
    // it stands on ground no steeper than slopeLimit.
    void move(const glm::vec3& displacement);
    bool isGrounded() const { return grounded_; }
    // Whether the last move touched something below, however steep.
    bool touchesGroundBelow() const { return below_; }

protected:
    std::unique_ptr<btCollisionShape> buildShape(std::shared_ptr<void>& keepAlive) override;
    bool followsItsObject() const override { return true; }

private:
    std::unique_ptr<btCapsuleShape> sweepShape_;
    bool grounded_ = false;
    bool below_ = false;
};

}  // namespace platform::physics
