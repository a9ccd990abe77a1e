#include <cmath>

#include "UiScene.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {
namespace {

using platform::SceneObject;
using platform::ui::Canvas;
using platform::ui::Rect;
using platform::ui::RectTransform;
using platform::ui::UiSettings;

void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

class LayoutTest : public UiTest {
protected:
    SceneObject& root = rt.createObject("Canvas");
    Canvas& canvas = root.addComponent<Canvas>();

    RectTransform& add(SceneObject& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                       glm::vec2 pos, glm::vec2 size) {
        SceneObject& o = parent.createChild("R");
        auto& r = o.addComponent<RectTransform>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return r;
    }
};

TEST_F(LayoutTest, AnchorsPivotAndStretchPlaceTheRectInTheCanvas) {
    struct Case {
        const char* what;
        glm::vec2 aMin, aMax, pivot, pos, size;
        glm::vec2 min, max;
    };
    const glm::vec2 m{0.5f};  // the middle
    const Case cases[] = {
        // what, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta: min, max
        {"centred", m, m, m, {0, 0}, {100, 50}, {590, 335}, {690, 385}},
        {"centred, moved", m, m, m, {30, -20}, {100, 50}, {620, 315}, {720, 365}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660}, {1270, 710}},
        {"off-centre pivot", m, m, {.25f, .75f}, {0, 0}, {100, 40}, {615, 330}, {715, 370}},
        {"stretched", {0, 0}, {1, 1}, m, {0, 0}, {-20, -40}, {10, 20}, {1270, 700}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}, {0, 640}, {1280, 720}},
        {"left half", {0, 0}, {.5f, 1}, {0, .5f}, {5, 0}, {0, 0}, {5, 0}, {645, 720}},
    };
    for (const auto& c : cases) {
        RectTransform& r = add(root, c.aMin, c.aMax, c.pivot, c.pos, c.size);
        expectRect(r.worldRect(), c.min, c.max, c.what);
        expectRect(r.screenRect(), c.min, c.max, c.what);  // one pixel per unit at 1280x720
    }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentAndFollowItsScaleAndOffset) {
    // A 400x200 panel centred on the canvas, and a child filling its right half.
    RectTransform& panel = add(root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 200});
    RectTransform& half = add(panel.object(), {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    expectRect(half.worldRect(), {640, 260}, {840, 460}, "unscaled");

    // Scaling the panel shrinks both about the panel's pivot (the canvas centre); the child's
    // own layout rect does not change.
    panel.object().transform().localScale = glm::vec3(0.5f, 0.5f, 1);
    expectRect(panel.worldRect(), {540, 310}, {740, 410}, "panel at half scale");
    expectRect(half.worldRect(), {640, 310}, {740, 410}, "child under a half-scale panel");
    expectRect(half.rect(), {640, 260}, {840, 460}, "child layout rect");

    // The child's own scale works about its own pivot, on top of the panel's.
    half.object().transform().localScale = glm::vec3(0.5f, 1, 1);
    expectRect(half.worldRect(), {665, 310}, {715, 410}, "both scaled");

    // A local position offset (what a position tween moves) shifts the subtree, in the
    // parent's units: the canvas's for the panel.
    panel.object().transform().localPosition = glm::vec3(100, -50, 0);
    expectRect(half.worldRect(), {765, 260}, {815, 360}, "panel moved");

    // An object without a RectTransform fills its parent and passes the layout through.
    SceneObject& plain = panel.object().createChild("Plain");
    RectTransform& inPlain = add(plain, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    expectRect(inPlain.worldRect(), panel.worldRect().min, panel.worldRect().max,
               "through a plain object");
}

TEST_F(LayoutTest, CanvasScalesToTheScreenByMixingWidthAndHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const float squareMix = std::sqrt((1000.0f / 1280.0f) * (1000.0f / 720.0f));
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{640, 360}, 0.0f, 0.5f},
        {{1000, 1000}, 0.0f, 1000.0f / 1280.0f},
        {{1000, 1000}, 1.0f, 1000.0f / 720.0f},
        {{1000, 1000}, 0.5f, squareMix},
    };
    // A 100x50 button 10 units in from the top right corner.
    RectTransform& corner = add(root, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    for (const auto& c : cases) {
        UiSettings::setScreenSize(c.screen);
        canvas.matchWidthOrHeight = c.match;
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) +
                                 " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << what;
        const glm::vec2 size = c.screen / c.scale;
        expectRect(canvas.rect(), {0, 0}, size, what);
        // Canvas units keep the corner offset; pixels scale it and keep the corner.
        expectRect(corner.worldRect(), size - glm::vec2(110, 60), size - glm::vec2(10, 10), what);
        expectRect(corner.screenRect(), c.screen - glm::vec2(110, 60) * c.scale,
                   c.screen - glm::vec2(10, 10) * c.scale, what);
    }
}

// Expand keeps the whole reference layout on screen in any window shape: a HUD laid out along
// the top of 1280x720 still fits, side by side, in a portrait or narrow window.
TEST_F(LayoutTest, ExpandKeepsTheWholeReferenceLayoutOnScreen) {
    canvas.screenMatchMode = platform::ui::ScreenMatchMode::Expand;
    RectTransform& left = add(root, {0, 1}, {0, 1}, {0, 1}, {30, -20}, {280, 64});
    RectTransform& middle = add(root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {240, 72});
    RectTransform& right = add(root, {1, 1}, {1, 1}, {1, 1}, {-30, -20}, {300, 80});
    for (glm::vec2 screen :
         {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(800, 600), glm::vec2(2560, 1080)}) {
        UiSettings::setScreenSize(screen);
        const std::string what = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        EXPECT_NEAR(canvas.scaleFactor(), std::min(screen.x / 1280, screen.y / 720), 1e-5f) << what;
        EXPECT_GE(canvas.size().x, 1280 - 1e-3f) << what;
        EXPECT_GE(canvas.size().y, 720 - 1e-3f) << what;
        EXPECT_LE(left.screenRect().max.x, middle.screenRect().min.x) << what;
        EXPECT_LE(middle.screenRect().max.x, right.screenRect().min.x) << what;
        EXPECT_GE(left.screenRect().min.x, 0) << what;
        EXPECT_LE(right.screenRect().max.x, screen.x) << what;
    }
}

TEST_F(LayoutTest, RefusesAScreenSizeThatIsNotPositive) {
    platform::LogCapture capture;
    UiSettings::setScreenSize({0, 720});
    EXPECT_EQ(UiSettings::screenSize(), glm::vec2(1280, 720));
    EXPECT_TRUE(capture.contains("UiSettings"));
}

TEST_F(LayoutTest, EffectiveAlphaMultipliesNestedEnabledGroups) {
    RectTransform& outer = add(root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto& outerGroup = outer.object().addComponent<platform::ui::CanvasGroup>();
    outerGroup.alpha = 0.5f;
    RectTransform& inner = add(outer.object(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto& innerGroup = inner.object().addComponent<platform::ui::CanvasGroup>();
    innerGroup.alpha = 0.5f;
    auto& img = inner.object().createChild("Img").addComponent<platform::ui::Image>();
    img.color.a = 0.8f;
    EXPECT_FLOAT_EQ(img.effectiveAlpha(), 0.2f);
    innerGroup.setEnabled(false);
    EXPECT_FLOAT_EQ(img.effectiveAlpha(), 0.4f);
}

}  // namespace
}  // namespace uitest
