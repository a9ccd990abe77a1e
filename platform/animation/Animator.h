#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AnimationSource.h"
#include "AnimatorGraph.h"
#include "ClipPlayback.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace platform {

// Runs a state machine of clips on its object: parameters (bools, triggers, floats) set by game
// code decide, through the controller's transitions, which state's clip plays. The controller is
// a file under data/animations/ (`controller`) or written inline (`graph`, which wins when both
// are given). The pose is written
// in the update, so cameras that follow it in their late update see this frame's pose.
//
// Enabling the object starts again from the default state; parameters keep their values. A
// trigger stays set until a transition uses it. While its time stands still (a paused game, for
// one on scaled time) nothing moves and no transition starts; `Play` still jumps. During a blend
// into a state, that state is the current one and no other transition starts until the blend is
// over.
class Animator : public Component {
public:
    AnimationSource<AnimatorGraph> controller;
    AnimationSource<AnimatorGraph> graph;
    float speed = 1;  // not backwards: below 0 reads as 0
    bool unscaledTime = false;

    static void describe(Schema<Animator>& s);

    void onEnable() override;
    void onUpdate() override;

    // Unknown names, or names of a parameter of another type, are ignored with one warning each.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Jumps to a state at its start, ending any blend; the state already playing goes on.
    void Play(std::string_view state);

    const std::string& currentState() const;
    bool isInTransition() const;
    // Why the controller or a clip of it cannot be read from the data folder, or "" (the scene
    // validator asks, as files are read only when first needed).
    std::string checkFiles(const std::filesystem::path& dataRoot) const;

    // How far the current state's clip has played, counting loops (1 at the end of one pass).
    float normalizedTime() const { return playback_.normalizedTime(); }

private:
    void load() const;
    int parameter(std::string_view name, ParameterType type) const;
    bool holds(const AnimatorCondition& c) const;
    const AnimatorTransition* nextTransition() const;
    void enter(size_t state, float blendSeconds);
    void step(float dt);

    // For scene bindings and animation events, which pass strings.
    void setTriggerOp(std::string name) { SetTrigger(name); }
    void resetTriggerOp(std::string name) { ResetTrigger(name); }
    void playOp(std::string state) { Play(state); }

    // Read on first use, so that calls made before the object is first shown find the controller.
    mutable bool loaded_ = false;
    mutable std::shared_ptr<const AnimatorGraph> graph_;
    mutable std::vector<std::shared_ptr<const AnimationClip>> clips_;  // per state
    mutable std::vector<float> values_;                                // per parameter
    mutable std::set<std::string, std::less<>> warned_;
    size_t state_ = 0;
    ClipPlayback playback_;
};

}  // namespace platform
