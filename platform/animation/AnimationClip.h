#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Binding.h"
#include "platform/runtime/Schema.h"

namespace platform {

struct TypeInfo;

enum class AnimatedProperty { Position, Rotation, Scale, Alpha, Sprite, Active };

// One animated value of one object at or below the animated object: key times and their values.
// Positions, rotations and scales are local; rotations are Euler degrees, interpolated as such so
// that a key may turn more than half a circle. Sprites and active flags step, the rest is linear.
struct AnimationCurve {
    std::string path;  // from the animated object ("Arm/Hand"); empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<float> times;  // ascending
    std::vector<glm::vec3> vectors;
    std::vector<float> numbers;  // alpha; active as 0 or 1
    std::vector<std::string> sprites;

    bool stepped() const {
        return property == AnimatedProperty::Sprite || property == AnimatedProperty::Active;
    }
    glm::vec3 vectorAt(float t) const;
    float numberAt(float t) const;
    // The key in force at t for a stepped curve: the last one at or before t (the first before it).
    size_t keyAt(float t) const;
};

// A call made when playback passes a time: "Type.Operation" calls that component of the animated
// object, a bare operation name calls every component of it that has one.
struct AnimationEvent {
    float time = 0;
    std::string call;
    const TypeInfo* type = nullptr;  // null for a bare name
    std::string operation;
    OpArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // the last key's or event's time unless the file gives one
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // by time

    // A clip as a file writes it:
    //   { "name": "blink", "loop": false, "length": 1.2,
    //     "curves": [ { "path": "Lid", "property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [1, 0,
    //     1]]] } ], "events": [ { "time": 0.3, "call": "Door.Opened", "arg": 1 } ] }
    // Properties: position, rotation, scale, alpha, sprite, active. Null with `error` set when the
    // text is not a clip; `fallbackName` names a clip that does not name itself.
    static std::shared_ptr<const AnimationClip> parse(const Json& j, std::string_view fallbackName,
                                                      std::string& error);
};

}  // namespace platform
