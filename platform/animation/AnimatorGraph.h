#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AnimationClip.h"
#include "AnimationSource.h"
#include "platform/runtime/Schema.h"

namespace platform {

enum class ParameterType { Bool, Trigger, Float };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float initial = 0;  // a bool's or trigger's as 0 or 1
};

enum class ConditionMode { IsTrue, IsFalse, Triggered, Greater, Less };

struct AnimatorCondition {
    size_t parameter = 0;
    ConditionMode mode = ConditionMode::IsTrue;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    AnimationSource<AnimationClip> clip;  // may be empty: a state that only waits
    float speed = 1;
    int speedParameter = -1;  // a float parameter the speed is multiplied by, or -1
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    size_t to = 0;
    std::vector<AnimatorCondition> conditions;
    float duration = 0;   // seconds of blending into the next state
    float exitTime = -1;  // normalised time of the state before which it may not leave; -1: any
};

// The states, parameters and transitions an Animator runs, as a controller file writes them:
//   { "parameters": [ { "name": "walking", "type": "bool" }, { "name": "jump", "type": "trigger" },
//                     { "name": "pace", "type": "float", "default": 1 } ],
//     "states": [ { "name": "Idle", "clip": "figure-idle" },
//                 { "name": "Walk", "clip": { ...an inline clip... }, "speedParameter": "pace" } ],
//     "default": "Idle",
//     "transitions": [ { "from": "Idle", "to": "Walk", "duration": 0.2,
//                        "conditions": [ { "parameter": "walking", "is": true } ] },
//                      { "from": "*", "to": "Jump", "conditions": [ { "parameter": "jump" } ] },
//                      { "from": "Land", "to": "Idle", "exitTime": 1 } ] }
// A condition on a float is { "parameter": ..., "greater": x } or { ..., "less": x }.
struct AnimatorGraph {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    size_t defaultState = 0;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;

    static std::shared_ptr<const AnimatorGraph> parse(const Json& j, std::string_view fallbackName,
                                                      std::string& error);
};

}  // namespace platform
