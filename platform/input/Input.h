#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "InputBackend.h"
#include "InputMap.h"
#include "platform/runtime/CurrentInstance.h"
#include "platform/runtime/Runtime.h"

namespace platform::input {

struct Touch {
    int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
};

// The input of the current frame, as game code reads it: Input::current().keyDown(Key::Space).
//
// Everything is a snapshot taken when the frame starts: "down" and "up" are true for exactly
// one frame, and values set directly (setAxis, setButton) are seen from the next frame on,
// just like a key press. A key pressed and released within one frame still reads as held for
// that frame and released in the next, so a quick tap is never lost.
class Input : public System, public CurrentInstance<Input> {
public:
    // Joins the runtime's frame loop and becomes the current input until destroyed, which
    // must happen before the runtime goes.
    Input(Runtime& runtime, InputBackend& backend, InputMap map = InputMap::defaults());
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The live instance; with none, an idle one where nothing is ever pressed.
    static Input& current();
    static bool hasCurrent();

    bool key(Key key) const { return edge(keys_, key).held; }
    bool keyDown(Key key) const { return edge(keys_, key).down; }
    bool keyUp(Key key) const { return edge(keys_, key).up; }
    // The interface used this press (a menu button took Escape or Return): keyDown reads
    // false for the rest of the frame, so the game does not act on it a second time.
    void consumeKeyDown(Key key);
    // Whether the snapshot is this frame's: false for systems that run before the input's own.
    bool polledThisFrame() const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // -1..1: the map's keys (smoothed as the binding says) plus any value set directly.
    // 0 for a name nobody binds or sets.
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    // On-screen controls drive named axes and buttons directly; a value holds until changed.
    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool held);
    // Adds to the axis for the next frame only, as a mouse's movement does ("Mouse X" from
    // drags): what several drags add in one frame sums, and the frame after reads 0 again.
    void addAxisDelta(std::string_view name, float delta);

    glm::vec2 pointerPosition() const { return pointer_; }
    bool pointerButton(int button) const { return pointerEdge(button).held; }
    bool pointerButtonDown(int button) const { return pointerEdge(button).down; }
    bool pointerButtonUp(int button) const { return pointerEdge(button).up; }

    // Touches of this frame, in the order they began. Ended and canceled touches are listed
    // for one frame, then dropped.
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* findTouch(int64_t id) const;

    const InputMap& map() const { return map_; }
    void setMap(InputMap map);

    void onInput() override;

private:
    // Held/down/up of one key or pointer button across frames.
    struct Edge {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releasePending = false;
        void begin();
        void press();
        void release();
    };
    struct AxisState {
        float value = 0;    // from keys, smoothed
        float raw = 0;      // from keys
        float direct = 0;   // as last set
        float applied = 0;  // the direct value and the deltas of this frame
        float delta = 0;    // added since the last snapshot
    };
    struct ButtonState {
        bool direct = false;
        bool held = false;
        bool was = false;
    };

    Input() : CurrentInstance(Unlisted{}) {}  // the idle instance

    template <size_t N, class K>
    static const Edge& edge(const std::array<Edge, N>& edges, K k) {
        static const Edge none;
        auto i = static_cast<size_t>(k);
        return i < N ? edges[i] : none;
    }
    const Edge& pointerEdge(int button) const;
    bool anyHeld(const std::vector<Key>& keys) const;
    void beginTouches();
    void apply(const InputEvent& event);
    void applyTouch(const TouchEvent& event);
    void updateNamed(float dt);

    Runtime* runtime_ = nullptr;
    InputBackend* backend_ = nullptr;
    InputMap map_;
    std::array<Edge, kKeyCount> keys_{};
    std::array<Edge, 3> pointerButtons_{};
    glm::vec2 pointer_{0.0f};
    std::vector<Touch> touches_;
    std::vector<std::pair<int64_t, TouchPhase>> pendingTouchEnds_;
    std::map<std::string, AxisState, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::vector<InputEvent> events_;
    uint64_t polledFrame_ = UINT64_MAX;  // the runtime's frame count at the last snapshot
};

}  // namespace platform::input
