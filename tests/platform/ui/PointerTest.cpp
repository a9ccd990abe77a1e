#include "UiScene.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Slider.h"

namespace uitest {
namespace {

using namespace platform::ui;

// Records the events it takes, with their pointer ids, and the drag events themselves.
class PointerProbe : public platform::Component, public PointerHandler {
public:
    unsigned mask = kPointerDown | kPointerUp | kPointerClick | kAnyDrag;
    std::vector<std::string> seen;
    std::vector<PointerEvent> drags;

    unsigned pointerEvents() const override { return mask; }
    void onPointerDown(const PointerEvent& e) override { record("down", e); }
    void onPointerUp(const PointerEvent& e) override { record("up", e); }
    void onPointerClick(const PointerEvent& e) override { record("click", e); }
    void onBeginDrag(const PointerEvent& e) override { record("begin", e); }
    void onDrag(const PointerEvent& e) override {
        record("drag", e);
        drags.push_back(e);
    }
    void onEndDrag(const PointerEvent& e) override { record("end", e); }
    void onDrop(const PointerEvent& e) override {
        record("drop", e);
        dropped = e.dragged;
    }
    platform::SceneObject* dropped = nullptr;

    // Shared by two probes: the order their events came in.
    std::vector<std::string>* order = nullptr;

private:
    void record(const char* what, const PointerEvent& e) {
        seen.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        if (order) order->push_back(object().name() + " " + what);
    }
};

using Seen = std::vector<std::string>;

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        // Two 200x100 pads side by side, each a plain image under a parent holding a probe.
        auto pad = [](const std::string& name, float x) {
            return node(name, Json::array({rect({x, 0}, {200, 100})}),
                        Json::array({node("Face", Json::array({stretch(), image()}))}));
        };
        // Two 200 wide sliders from 0 to 100, one below the pads and one above: x 540..740.
        auto slider = [](const std::string& name, float y) {
            return node(name, Json::array({rect({0, y}, {200, 40}),
                                           image(),
                                           {{"type", "Slider"}, {"fields", {{"maxValue", 100}}}}}));
        };
        load(Json::array({canvas("Canvas", 0,
                                 Json::array({pad("Left", -200), pad("Right", 200),
                                              slider("Slider", -200), slider("Slider2", 200)}))}));
        left = &at("Canvas/Left").addComponent<PointerProbe>();
        right = &at("Canvas/Right").addComponent<PointerProbe>();
    }
    PointerProbe* left = nullptr;
    PointerProbe* right = nullptr;
    const glm::vec2 leftAt{440, 360}, rightAt{840, 360};
};

TEST_F(PointerTest, DragBeginsPastTheThresholdAndStaysWithItsHandler) {
    events.pointerDown(0, leftAt);
    events.pointerMove(0, leftAt + glm::vec2(4, 3));  // 5 px: no drag yet
    EXPECT_EQ(left->seen, (Seen{"down 0"}));
    events.pointerMove(0, leftAt + glm::vec2(12, 0));
    // Off the pad and over the other one: the drag stays with the left pad.
    events.pointerMove(0, rightAt);
    events.pointerUp(0, rightAt);
    EXPECT_EQ(left->seen, (Seen{"down 0", "begin 0", "drag 0", "drag 0", "up 0", "end 0"}));
    EXPECT_TRUE(right->seen.empty());
    ASSERT_EQ(left->drags.size(), 2u);
    EXPECT_EQ(left->drags[0].delta, glm::vec2(8, -3));  // since the last move, not the press
    EXPECT_EQ(left->drags[0].pressPosition, leftAt);
    EXPECT_EQ(left->drags[1].delta, rightAt - (leftAt + glm::vec2(12, 0)));
    EXPECT_EQ(left->drags[1].hit, &at("Canvas/Right/Face"));
}

TEST_F(PointerTest, ADragEndingOverADropHandlerIsDroppedThereBeforeItEnds) {
    right->mask = kDrop;
    Seen order;
    left->order = right->order = &order;
    events.pointerDown(0, leftAt);
    events.pointerMove(0, rightAt);
    events.pointerUp(0, rightAt);
    EXPECT_EQ(order,
              (Seen{"Left down", "Left begin", "Left drag", "Left up", "Right drop", "Left end"}));
    EXPECT_EQ(right->dropped, &at("Canvas/Left"));

    // A script's drag is the same gesture, centre to centre.
    order.clear();
    EXPECT_TRUE(events.dragObject(at("Canvas/Left/Face"), at("Canvas/Right/Face")).ok());
    EXPECT_EQ(order, (Seen{"Left down", "Left begin", "Left drag", "Left drag", "Left drag",
                           "Left drag", "Left up", "Right drop", "Left end"}));

    // Over nothing, let go without a release, or a plain click: no drop.
    order.clear();
    events.pointerDown(0, leftAt);
    events.pointerMove(0, {20, 700});
    events.pointerUp(0, {20, 700});
    events.pointerDown(0, leftAt);
    events.pointerMove(0, rightAt);
    events.releaseAll();
    events.pointerDown(0, rightAt);
    events.pointerUp(0, rightAt);
    EXPECT_EQ(right->seen, (Seen{"drop 0", "drop 1000"}));
}

// Held: pressed and still over it, or dragging it wherever the pointer goes.
TEST_F(PointerTest, AHandlerIsHeldWhilePressedOverItOrDraggedByIt) {
    left->mask = kPointerDown | kPointerUp | kPointerClick;  // no drag: sliding off lets go
    events.pointerDown(0, leftAt);
    EXPECT_TRUE(events.isHeld(*left));
    EXPECT_FALSE(events.isHeld(*right));
    events.pointerMove(0, rightAt);
    EXPECT_FALSE(events.isHeld(*left));
    events.pointerMove(0, leftAt);
    EXPECT_TRUE(events.isHeld(*left));
    events.pointerUp(0, leftAt);
    EXPECT_FALSE(events.isHeld(*left));

    auto& slider = get<Slider>("Canvas/Slider");
    const glm::vec2 onSlider = RectTransform::placementOf(slider.object()).screenRect().center();
    events.pointerDown(1, onSlider);
    events.pointerMove(1, onSlider + glm::vec2(60, 200));  // dragged far off it
    EXPECT_TRUE(events.isHeld(slider));
    events.pointerUp(1, onSlider);
    EXPECT_FALSE(events.isHeld(slider));
}

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerOfTheirKind) {
    // A click-only handler on the face takes clicks; drags pass over it to the pad's probe.
    auto& face = at("Canvas/Left/Face").addComponent<PointerProbe>();
    face.mask = kPointerClick;
    events.pointerDown(0, leftAt);
    events.pointerUp(0, leftAt);
    EXPECT_EQ(face.seen, (Seen{"click 0"}));
    EXPECT_EQ(left->seen, (Seen{"down 0", "up 0"}));

    // A drag by another handler takes the gesture: no click at the release.
    left->seen.clear();
    events.pointerDown(0, leftAt);
    events.pointerMove(0, leftAt + glm::vec2(30, 0));
    events.pointerUp(0, leftAt + glm::vec2(30, 0));
    EXPECT_EQ(face.seen, (Seen{"click 0"}));
    EXPECT_EQ(left->seen, (Seen{"down 0", "begin 0", "drag 0", "up 0", "end 0"}));

    // A disabled handler is passed over.
    face.setEnabled(false);
    left->seen.clear();
    events.pointerDown(0, leftAt);
    events.pointerUp(0, leftAt);
    EXPECT_EQ(left->seen, (Seen{"down 0", "up 0", "click 0"}));
}

TEST_F(PointerTest, TwoPointersPressClickAndDragIndependently) {
    events.pointerDown(0, leftAt);
    events.pointerDown(1, rightAt);
    events.pointerUp(1, rightAt);  // the right pad's click, while the left is still held
    EXPECT_EQ(right->seen, (Seen{"down 1", "up 1", "click 1"}));
    EXPECT_EQ(left->seen, (Seen{"down 0"}));
    events.pointerUp(0, rightAt);  // released over the other pad: no click for either
    EXPECT_EQ(left->seen, (Seen{"down 0", "up 0"}));
    EXPECT_EQ(right->seen.size(), 3u);

    // Two sliders dragged at once, each following its own finger.
    auto& low = get<Slider>("Canvas/Slider");
    auto& high = get<Slider>("Canvas/Slider2");
    events.pointerDown(3, {540 + 50, 160});
    events.pointerDown(4, {540 + 150, 560});
    EXPECT_FLOAT_EQ(low.value, 25);
    EXPECT_FLOAT_EQ(high.value, 75);
    events.pointerMove(4, {540 + 190, 560});
    events.pointerMove(3, {540 + 10, 160});
    EXPECT_FLOAT_EQ(low.value, 5);
    EXPECT_FLOAT_EQ(high.value, 95);
    events.pointerUp(3, {540 + 10, 160});
    events.pointerMove(4, {540 + 100, 900});
    EXPECT_FLOAT_EQ(low.value, 5);
    EXPECT_FLOAT_EQ(high.value, 50);
    EXPECT_TRUE(events.isPointerDown(4));
    EXPECT_FALSE(events.isPointerDown(3));
}

TEST_F(PointerTest, ReleaseAllEndsDragsWithoutClicks) {
    events.pointerDown(0, leftAt);
    events.pointerMove(0, leftAt + glm::vec2(20, 0));
    events.pointerDown(1, rightAt);
    events.releaseAll();
    EXPECT_EQ(left->seen, (Seen{"down 0", "begin 0", "drag 0", "up 0", "end 0"}));
    EXPECT_EQ(right->seen, (Seen{"down 1", "up 1"}));
    EXPECT_FALSE(events.isPointerDown(0));
}

TEST_F(PointerTest, AHandlerDestroyedMidGestureGetsNothingMore) {
    events.pointerDown(0, leftAt);
    events.pointerMove(0, leftAt + glm::vec2(20, 0));
    rt.destroy(at("Canvas/Left"));
    rt.frame();
    events.pointerMove(0, leftAt + glm::vec2(40, 0));
    events.pointerUp(0, leftAt + glm::vec2(40, 0));
    EXPECT_EQ(events.topmostAt(leftAt), nullptr);
}

}  // namespace
}  // namespace uitest
