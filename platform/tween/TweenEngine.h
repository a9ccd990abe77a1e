#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "Ease.h"
#include "TweenHandle.h"
#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::tween {

// Runs the tweens of one runtime, in the update phase of its frame loop:
//
//   TweenEngine tweens(runtime);
//   runtime.addSystem(tweens);
//
// Make it after the runtime and let it go before; while it lives it is current() (game code
// reaches it through Tween). Tweens advance in creation order. Each takes its start value when
// it begins, once its delay has run out; one of length 0 jumps to its end value when it begins,
// which with no delay is at creation. Scaled tweens stand still at time scale 0. A tween whose
// object (or the component it drives) is destroyed ends silently. Callbacks run here, in the
// frame loop; they may start, set up and cancel tweens, and tweens started from a callback take
// their first step in the next frame.
//
// Alpha tweens drive the object's CanvasGroup if it has an enabled one, and otherwise the colour
// alpha of every Graphic (Image, Text) on the object and below it, inactive ones included, all
// set to the same value; the start is the group's alpha or the first of those graphics'.
class TweenEngine : public System, public Lifetime, public CurrentInstance<TweenEngine> {
public:
    explicit TweenEngine(Runtime& runtime);
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The newest engine still alive, or null.
    static TweenEngine* current();

    TweenHandle moveLocal(SceneObject& object, glm::vec3 to, float length);
    TweenHandle scaleLocal(SceneObject& object, glm::vec3 to, float length);
    // Of the object's RectTransform; without one, nothing starts and a warning is logged.
    TweenHandle moveAnchored(SceneObject& object, glm::vec2 to, float length);
    TweenHandle alpha(SceneObject& object, float to, float length);
    // A bare value handed to onUpdate each update. With an owner it ends with the owner and is
    // cancelled with it.
    TweenHandle value(float from, float to, float length, std::function<void(float)> onUpdate);
    TweenHandle value(SceneObject& owner, float from, float to, float length,
                      std::function<void(float)> onUpdate);

    // Every tween of the object, without callbacks.
    void cancel(SceneObject& object);
    void cancelAll();
    bool isTweening(const SceneObject& object) const;
    // Tweens not yet over; one that finished at creation counts until its callbacks have run.
    size_t activeCount() const { return records_.size() - deadCount_; }

    // Once a frame, with the frame's scaled and unscaled steps.
    void onUpdate() override;
    // One step by hand (tests, benchmarks); onUpdate calls this.
    void advance(float scaledStep, float unscaledStep);

private:
    friend class TweenHandle;

    enum class Kind : uint8_t { LocalPosition, LocalScale, AnchoredPosition, Alpha, Value };

    struct Record {
        uint64_t id = 0;
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        bool tracksObject = false;
        bool begun = false;
        bool dead = false;
        bool fresh = true;  // not yet seen by an update
        bool finishedAtCreation = false;
        bool pingPong = false;
        bool unscaled = false;
        bool usesGroup = false;  // an alpha tween driving a CanvasGroup
        float length = 0;
        float delay = 0;
        float elapsed = 0;  // since creation, the delay included
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        Ref<SceneObject> object;
        Ref<ui::RectTransform> rect;
        Ref<ui::CanvasGroup> group;
        std::vector<Ref<ui::Graphic>> graphics;
        // Shared, so a callback that replaces itself or starts tweens keeps running safely.
        std::shared_ptr<std::function<void()>> onStart, onComplete;
        std::shared_ptr<std::function<void(float)>> onUpdate;
    };

    TweenHandle add(Record r);
    Record* find(uint64_t id);
    bool begin(Record& r);
    bool apply(Record& r, float share);
    void kill(Record& r);
    // Hands the value (or share) to the tween's onUpdate; the record may move meanwhile.
    void report(uint64_t id, float share);
    void compact();

    Runtime& runtime_;
    std::vector<Record> records_;  // in creation order, so ids ascend
    size_t deadCount_ = 0;
    uint64_t nextId_ = 1;
    uint64_t lastFrame_ = UINT64_MAX;
};

}  // namespace platform::tween
