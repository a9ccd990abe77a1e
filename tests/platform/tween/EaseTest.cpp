/*
 * Checks the easing curves twice: as plain functions of t through evaluate, and through the
 * engine, where a tween must finish on its end value. The enum runs from 0 to kEaseCount - 1, so
 * the loops cast an index to reach each ease. returnsToStart picks the expected end for both kinds
 * of check, so a new ease that comes back to its start has to be added there. Name lookup is
 * tested as well.
 */
#include <cmath>

#include "TweenFixture.h"

namespace tweentest {
namespace {

using platform::tween::Ease;
using platform::tween::easeFromName;
using platform::tween::easeName;
using platform::tween::easeNames;
using platform::tween::evaluate;
using platform::tween::kEaseCount;

bool returnsToStart(Ease e) {
    return e == Ease::Shake || e == Ease::Punch;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyWithoutAJump) {
    // Stops the test here if the name table and the enum differ in length, because the loop below
    // looks up a name for each index.
    ASSERT_EQ(easeNames().size(), static_cast<size_t>(kEaseCount));
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(e)));
        const float end = returnsToStart(e) ? 0.0f : 1.0f;
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.0f), end);
        // Input outside 0 to 1 is held at the nearer end, and NaN counts as the start.
        EXPECT_EQ(evaluate(e, 1.5f), end);
        EXPECT_EQ(evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluate(e, NAN), 0.0f);
        // Continuous into both ends (circular ones are steep there): pinning them hides no jump.
        EXPECT_NEAR(evaluate(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(evaluate(e, 1.0f - 1e-6f), end, 0.01f);
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
}

TEST(EaseTest, CurvesHaveTheirShapes) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // The wanted values follow from the formulas: InQuint gives 0.5^5 = 0.03125, InExpo gives
    // 2^-5, the same number, and OutCubic gives 1 - 0.5^3 = 0.875.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},   {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f}, {Ease::Shake, 1.0f / 12, 11.0f / 12},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.want, 1e-5f) << easeName(c.ease) << " at " << c.t;

    auto peak = [](Ease e) {
        float best = -10;
        for (int i = 0; i <= 1000; ++i) best = std::max(best, evaluate(e, i / 1000.0f));
        return best;
    };
    EXPECT_GT(peak(Ease::OutBack), 1.05f);          // overshoots
    EXPECT_GT(peak(Ease::Spring), 1.1f);            // overshoots and settles
    EXPECT_NEAR(peak(Ease::Punch), 1.0f, 0.01f);    // reaches the end value once, then rebounds
    EXPECT_LT(evaluate(Ease::Shake, 0.25f), 0.0f);  // swings to both sides
}

TEST(EaseTest, NamesReadFromSceneFilesInAnyCase) {
    EXPECT_EQ(easeFromName("Linear"), Ease::Linear);
    EXPECT_EQ(easeFromName("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(easeFromName("inoutbounce"), Ease::InOutBounce);
    EXPECT_EQ(easeFromName("Punch"), Ease::Punch);
    EXPECT_EQ(easeFromName("OutBackk"), std::nullopt);
    // The optional ease prefix needs a name after it; alone it matches nothing.
    EXPECT_EQ(easeFromName("ease"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
    EXPECT_EQ(static_cast<int>(Ease{}), 0);
    EXPECT_EQ(Ease{}, Ease::Linear);
}

// Through the engine: every ease lands exactly on its end value when the tween completes.
TEST_F(TweenTest, EveryEaseEndsTheTweenOnItsEndValue) {
    std::vector<platform::SceneObject*> boxes;
    for (int i = 0; i < kEaseCount; ++i) {
        auto& o = rt.createObject(std::string(easeName(static_cast<Ease>(i))));
        o.transform().localPosition = {1, 1, 1};
        platform::tween::Tween::moveLocal(o, {3, -1, 0.5f}, 0.3f).setEase(static_cast<Ease>(i));
        boxes.push_back(&o);
    }
    // Five steps make 0.3125 s, the first frame time past 0.3 s, so the last step runs over the
    // length and the result must still be exact.
    step(5);
    EXPECT_EQ(engine.activeCount(), 0u);
    for (int i = 0; i < kEaseCount; ++i) {
        const glm::vec3 want =
            returnsToStart(static_cast<Ease>(i)) ? glm::vec3(1, 1, 1) : glm::vec3(3, -1, 0.5f);
        EXPECT_EQ(boxes[i]->transform().localPosition, want) << boxes[i]->name();
    }
}

}  // namespace
}  // namespace tweentest
