// Every text of every scene's interface laid out as the GL painter lays it out, at each text size
// the player can choose, on three shapes of screen: no text may cover another that shows with it,
// or spill out of the panel or button behind it. Panels hidden at the start are measured as they
// show.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/registry.h"
#include "game/state/Keys.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"

namespace {

namespace fs = std::filesystem;
using platform::SceneObject;
using platform::render::gl::FontAtlas;
using platform::ui::Rect;

struct Placed {
    const SceneObject* object;
    Rect ink;
};

bool overlap(const Rect& a, const Rect& b, float slack) {
    return a.min.x + slack < b.max.x && b.min.x + slack < a.max.x && a.min.y + slack < b.max.y &&
           b.min.y + slack < a.max.y;
}

bool inside(const Rect& ink, const Rect& box, float slack) {
    return ink.min.x >= box.min.x - slack && ink.min.y >= box.min.y - slack &&
           ink.max.x <= box.max.x + slack && ink.max.y <= box.max.y + slack;
}

// The panel or button a text is drawn on: its nearest holder with a picture.
const SceneObject* backing(const SceneObject& text) {
    for (const SceneObject* o = text.parent(); o; o = o->parent())
        if (o->getComponent<platform::ui::Image>()) return o;
    return nullptr;
}

// Whether both show together once their nearest common holder shows: every object below it, on
// the way to each, is active as the scene has it.
bool showTogether(const SceneObject& a, const SceneObject& b) {
    std::vector<const SceneObject*> upA, upB;
    for (const SceneObject* o = &a; o; o = o->parent()) upA.push_back(o);
    for (const SceneObject* o = &b; o; o = o->parent()) upB.push_back(o);
    const SceneObject* common = nullptr;
    for (const SceneObject* o : upA)
        if (std::find(upB.begin(), upB.end(), o) != upB.end()) {
            common = o;
            break;
        }
    if (!common) return false;  // different roots: two canvases, shown at different times
    for (const auto* up : {&upA, &upB})
        for (const SceneObject* o : *up) {
            if (o == common) break;
            if (!o->activeSelf()) return false;
        }
    return true;
}

class LargeTextTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        game::registerComponents();
        ASSERT_TRUE(atlas().load(FontAtlas::defaultFontFile()));
    }
    inline static size_t grown = 0, counted = 0;  // texts drawn at the whole scale, and all
    static FontAtlas& atlas() {
        static FontAtlas a;
        return a;
    }

    // Every issue of one tree at the scale, a line each.
    static std::string issuesOf(const std::string& where, const SceneObject& root, float scale) {
        std::vector<Placed> texts;
        size_t full = 0, all = 0;
        root.visit([&](const SceneObject& o) {
            const auto* text = o.getComponent<platform::ui::Text>();
            if (!text || text->text.empty()) return true;
            const auto p = platform::ui::RectTransform::placementOf(o);
            const Rect rect = p.screenRect();
            const float base =
                static_cast<float>(text->fontSize) * p.canvasScale * p.toCanvas.scale.y;
            const float size = atlas().fittedSize(text->text, rect, base, scale, text->alignment);
            const Rect ink =
                FontAtlas::inkOf(atlas().layout(text->text, rect, size, text->alignment));
            if (ink.size().x > 0) texts.push_back({&o, ink});
            ++all;
            full += size >= base * scale - 1.0f;
            return true;
        });
        grown += full;
        counted += all;
        std::string out;
        for (size_t i = 0; i < texts.size(); ++i) {
            const SceneObject& a = *texts[i].object;
            // A picture beside the text on the same button or panel (an icon) must stay clear
            // too; one behind the whole text (a fill, a highlight) is its ground.
            if (const SceneObject* panel = backing(a))
                panel->visit([&](const SceneObject& o) {
                    if (&o == panel || !o.getComponent<platform::ui::Image>()) return true;
                    const Rect picture = platform::ui::RectTransform::placementOf(o).screenRect();
                    if (!inside(texts[i].ink, picture, 1.0f) && showTogether(a, o) &&
                        overlap(texts[i].ink, picture, 1.0f))
                        out += where + ": " + a.path() + " covers the picture " + o.path() + "\n";
                    return true;
                });
            if (const SceneObject* panel = backing(a);
                panel &&
                !inside(texts[i].ink, platform::ui::RectTransform::placementOf(*panel).screenRect(),
                        1.0f))
                out += where + ": " + a.path() + " spills out of " + panel->path() + "\n";
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const SceneObject& b = *texts[j].object;
                if (overlap(texts[i].ink, texts[j].ink, 1.0f) && showTogether(a, b))
                    out += where + ": " + a.path() + " covers " + b.path() + "\n";
            }
        }
        return out;
    }
};

TEST_P(LargeTextTest, NoTextCoversAnotherOrSpillsOutOfItsPanel) {
    const float scale = static_cast<float>(GetParam()) / 100.0f;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(DUNECREST_DATA_DIR) / "scenes"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::string issues;
    // A wide phone, a tablet and a wide monitor lay the canvases out differently.
    for (const glm::vec2 screen :
         {glm::vec2(1280, 720), glm::vec2(1024, 768), glm::vec2(2560, 1080)}) {
        platform::ui::UiSettings::setScreenSize(screen);
        const std::string at = " at " + std::to_string(static_cast<int>(screen.x)) + "x" +
                               std::to_string(static_cast<int>(screen.y));
        for (const fs::path& f : files) {
            auto loaded = platform::SceneFile::load(f);
            ASSERT_TRUE(loaded.ok()) << loaded.report();
            const std::string name = f.stem().string() + at;
            for (size_t r = 0; r < loaded.scene->rootCount(); ++r)
                issues += issuesOf(name, *loaded.scene->root(r), scale);
            for (const auto& [t, tree] : loaded.scene->templates())
                issues += issuesOf(name + " template " + t, *tree, scale);
        }
    }
    platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    EXPECT_EQ(issues, "");
    std::cout << grown << " of " << counted << " texts (three screens) are drawn at the whole "
              << GetParam() << " %; the others as large as their boxes allow\n";
    grown = counted = 0;
}

// The check on a small panel whose texts are clear at 100 % and at 150 % crowd each other, a
// button's edge and an icon.
TEST_F(LargeTextTest, FindsTextsThatOnlyCrowdWhenLarge) {
    auto label = [](const char* name, int y, int width, const char* text, int size = 20) {
        return platform::Json{
            {"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"fields", {{"anchoredPosition", {0, y}}, {"sizeDelta", {width, 60}}}}},
              {{"type", "Text"},
               {"fields", {{"text", text}, {"fontSize", size}, {"alignment", "MiddleCenter"}}}}}}};
    };
    auto picture = [](const char* name, int x, int y, glm::ivec2 size, platform::Json children) {
        return platform::Json{
            {"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"fields", {{"anchoredPosition", {x, y}}, {"sizeDelta", {size.x, size.y}}}}},
              {{"type", "Image"}, {"fields", platform::Json::object()}}}},
            {"children", std::move(children)}};
    };
    const platform::Json panel{
        {"name", "Panel"},
        {"components",
         {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {400, 300}}}}},
          {{"type", "Image"}, {"fields", platform::Json::object()}}}},
        {"children",
         {label("Upper", 9, 300, "Sound"), label("Lower", -9, 300, "Music"),
          picture("Start", 0, -100, {200, 60}, {label("Label", 0, 300, "Start the engine")}),
          picture("Coins", 0, 100, {300, 60},
                  {picture("Icon", -108, 0, {40, 30}, platform::Json::array()),
                   label("Label", 0, 300, "Free coins", 30)})}}};
    const platform::Json scene{
        {"objects",
         {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {panel}}}}}};
    auto loaded = platform::SceneFile::parse("crowded", scene.dump());
    ASSERT_TRUE(loaded.ok()) << loaded.report();
    const SceneObject& root = *loaded.scene->root(0);
    EXPECT_EQ(issuesOf("crowded", root, 1.0f), "");
    EXPECT_EQ(issuesOf("crowded", root, 1.5f),
              "crowded: Canvas/Panel/Upper covers Canvas/Panel/Lower\n"
              "crowded: Canvas/Panel/Start/Label spills out of Canvas/Panel/Start\n"
              "crowded: Canvas/Panel/Coins/Label covers the picture Canvas/Panel/Coins/Icon\n");
    grown = counted = 0;
}

INSTANTIATE_TEST_SUITE_P(EveryTextSize, LargeTextTest, ::testing::ValuesIn(game::state::kTextSizes),
                         [](const auto& info) { return "Percent" + std::to_string(info.param); });

}  // namespace
