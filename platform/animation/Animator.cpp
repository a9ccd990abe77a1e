/*
 * Plays a graph of states, each with an optional clip, on its object. load resolves the graph and
 * clips on first use; from then on values_ and clips_ are indexed like the graph's parameters and
 * states. Setters only change values_, and the next step tests the transitions against them,
 * possibly enters another state, advances and applies the playback, and fires the events it
 * passed. Play and onEnable enter a state directly, without a blend.
 */
#include "Animator.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace platform {

namespace {

std::string_view parameterKind(ParameterType t) {
    switch (t) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
        case ParameterType::Float:
            return "float";
    }
    return "?";
}

}  // namespace

void Animator::describe(Schema<Animator>& s) {
    s.field("controller", &Animator::controller)
        .field("graph", &Animator::graph)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .op("SetTrigger", &Animator::setTriggerOp)
        .op("ResetTrigger", &Animator::resetTriggerOp)
        .op("Play", &Animator::playOp);
}

void Animator::load() const {
    if (loaded_) return;
    // Set before anything can fail, so a broken controller is reported once and not tried again
    // every frame.
    loaded_ = true;
    auto dataRoot = animationDataRoot(object());
    std::string error;
    // A graph that is not empty wins over the controller; checkFiles makes the same choice and has
    // to stay in step.
    const AnimationSource<AnimatorGraph>& source = graph.empty() ? controller : graph;
    graph_ = source.resolve(dataRoot, error);
    if (!graph_) {
        Log::error("Animator on " + object().path() + ": " +
                   (error.empty() ? std::string("no controller") : error));
        return;
    }
    for (const auto& p : graph_->parameters) values_.push_back(p.initial);
    for (const auto& s : graph_->states) {
        // A failed or absent clip still takes its place as null, otherwise later states would play
        // the wrong clip.
        clips_.push_back(s.clip.resolve(dataRoot, error));
        if (!clips_.back() && !s.clip.empty())
            Log::error("Animator on " + object().path() + ", state \"" + s.name + "\": " + error);
    }
}

// Resolves the same files as load but leaves the animator's state alone. Returns the first problem
// found, or an empty string.
std::string Animator::checkFiles(const std::filesystem::path& dataRoot) const {
    std::string error;
    auto g = (graph.empty() ? controller : graph).resolve(dataRoot, error);
    if (!g) return error.empty() ? "no controller" : error;
    for (const auto& s : g->states)
        if (!s.clip.empty() && !s.clip.resolve(dataRoot, error))
            return "state \"" + s.name + "\": " + error;
    return {};
}

// Gives the index into values_, or -1 when there is no graph, no such name, or a parameter of
// another type. Each name is warned about once, even if later asked for with a different type.
int Animator::parameter(std::string_view name, ParameterType type) const {
    load();
    int i = graph_ ? graph_->findParameter(name) : -1;
    bool fits = i >= 0 && graph_->parameters[static_cast<size_t>(i)].type == type;
    if (!fits && warned_.insert(std::string(name)).second)
        Log::warning("Animator on " + object().path() + " has no " +
                     std::string(parameterKind(type)) + " parameter \"" + std::string(name) + "\"");
    return fits ? i : -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = parameter(name, ParameterType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    int i = parameter(name, ParameterType::Bool);
    return i >= 0 && values_[i] > 0.5f;
}

void Animator::SetTrigger(std::string_view name) {
    // The trigger stays raised until a transition that tests it is taken or ResetTrigger clears
    // it.
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterType::Trigger); i >= 0) values_[i] = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = parameter(name, ParameterType::Float); i >= 0) values_[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = parameter(name, ParameterType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}

void Animator::Play(std::string_view state) {
    load();
    int i = graph_ ? graph_->findState(state) : -1;
    if (i < 0) {
        // The prefix keeps state names apart from parameter names in the shared warned_ set.
        if (warned_.insert("state " + std::string(state)).second)
            Log::warning("Animator on " + object().path() + " has no state \"" +
                         std::string(state) + "\"");
        return;
    }
    // Asking for the state already playing does nothing, so Play can be called every frame without
    // restarting the clip. During a fade the state is entered afresh, even if it is the one being
    // faded to.
    if (static_cast<size_t>(i) == state_ && !playback_.fading()) return;
    enter(static_cast<size_t>(i), 0);
    playback_.apply();
}

// During a transition this is already the target state, since enter changes state_ at once.
const std::string& Animator::currentState() const {
    static const std::string none;
    load();
    return graph_ ? graph_->states[state_].name : none;
}

bool Animator::isInTransition() const {
    return playback_.fading();
}

void Animator::onEnable() {
    load();
    if (!graph_) return;
    // Enabling always goes back to the default state, but values_ is left alone, so parameters set
    // earlier still count.
    enter(graph_->defaultState, 0);
    // The first pose at once, so a panel that fades in is not drawn whole for a frame.
    playback_.apply();
}

void Animator::onUpdate() {
    step(animationStep(object(), unscaledTime) * speed);
}

// Flags are stored as 0 or 1 and split at 0.5. Greater and Less are both strict, so a value equal
// to the threshold meets neither.
bool Animator::holds(const AnimatorCondition& c) const {
    float v = values_[c.parameter];
    switch (c.mode) {
        case ConditionMode::IsTrue:
        case ConditionMode::Triggered:
            return v > 0.5f;
        case ConditionMode::IsFalse:
            return v <= 0.5f;
        case ConditionMode::Greater:
            return v > c.threshold;
        case ConditionMode::Less:
            return v < c.threshold;
    }
    return false;
}

const AnimatorTransition* Animator::nextTransition() const {
    // Transitions from any state are looked at first, then the current state's, in file order.
    for (bool any : {true, false})
        for (const auto& t : graph_->transitions) {
            if (any ? t.from != AnimatorTransition::kAnyState : t.from != static_cast<int>(state_))
                continue;
            if (any && t.to == state_) continue;  // would restart the state every frame
            // A negative exitTime means no wait. With 0.9 the transition is held back until
            // normalizedTime reaches 0.9.
            if (t.exitTime >= 0 && playback_.normalizedTime() < t.exitTime) continue;
            // all_of is true for an empty list, so a transition without conditions is taken as
            // soon as its exit time allows.
            if (std::all_of(t.conditions.begin(), t.conditions.end(),
                            [&](const AnimatorCondition& c) { return holds(c); }))
                return &t;
        }
    return nullptr;
}

void Animator::enter(size_t state, float blendSeconds) {
    state_ = state;
    playback_.start(object(), clips_[state], blendSeconds);
}

void Animator::step(float dt) {
    // A paused game holds its animators whole: no blend moves and no transition starts.
    if (!graph_ || !(dt > 0)) return;
    // No transition starts during a fade; a trigger raised meanwhile keeps its value and is tested
    // once the fade is over.
    if (!playback_.fading())
        if (const AnimatorTransition* t = nextTransition()) {
            for (const auto& c : t->conditions)
                if (c.mode == ConditionMode::Triggered) values_[c.parameter] = 0.0f;
            enter(t->to, t->duration);
        }
    const AnimatorState& s = graph_->states[state_];
    float stateSpeed = s.speed;
    // With a state speed of 2, a parameter of 0.25 and dt = 0.02, the clip advances by 0.01. The
    // plain dt is passed alongside, without the state's speed.
    if (s.speedParameter >= 0) stateSpeed *= values_[static_cast<size_t>(s.speedParameter)];
    std::vector<AnimationEvent> passed;
    std::shared_ptr<const AnimationClip> playing = clips_[state_];  // events may switch the state
    playback_.advance(dt * stateSpeed, dt, passed);
    playback_.apply();
    // Events fire last, after the pose is applied, so a handler that calls Play does not have its
    // new pose overwritten by this step.
    if (!passed.empty()) fireAnimationEvents(object(), passed, playing->name, warned_);
}

}  // namespace platform
