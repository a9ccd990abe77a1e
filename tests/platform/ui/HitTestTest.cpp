#include "UiScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace uitest {
namespace {

using Outcome = platform::ui::ClickReport::Outcome;

// Two overlapping canvases whose scene order is the reverse of their sort order, and inside the
// lower one each case of the hit rules. Every button notes its own name when clicked.
Json hitScene() {
    auto box = [](const std::string& name, glm::vec2 pos, Json more = Json::array(),
                  Json children = Json::array(), glm::vec2 size = {100, 100}) {
        Json comps = Json::array({rect(pos, size), image()});
        for (auto& c : more) comps.push_back(c);
        return node(name, comps, children);
    };
    auto group = [](Json fields) { return Json{{"type", "CanvasGroup"}, {"fields", fields}}; };
    Json label =
        node("Label", Json::array({stretch(), {{"type", "Text"}, {"fields", {{"text", "Play"}}}}}));
    Json hidden = box("Hidden", {400, -200}, Json::array({noteButton("Hidden")}));
    hidden["active"] = false;
    Json back = canvas(
        "Back", 0,
        Json::array({
            box("Covered", {-400, 200}, Json::array({noteButton("Covered")})),
            box("Play", {0, 0}, Json::array({noteButton("Play")}), Json::array({label})),
            box("Disabled", {200, 0},
                Json::array({button(
                    {{"interactable", false}, {"onClick", Json::array({note("Disabled")})}})})),
            node("Inert",
                 Json::array({rect({400, 0}, {100, 100}), group({{"interactable", false}})}),
                 Json::array({box("Btn", {0, 0}, Json::array({noteButton("Inert/Btn")}))})),
            box("Under", {-200, -200}, Json::array({noteButton("Under")})),
            node("Ghost",
                 Json::array({rect({-200, -200}, {100, 100}), group({{"blocksRaycasts", false}})}),
                 Json::array({box("Img", {0, 0}, Json::array({noteButton("Ghost/Img")}))})),
            box("Under2", {0, -200}, Json::array({noteButton("Under2")})),
            node("NoRay", Json::array({rect({0, -200}, {100, 100}),
                                       image({{"raycastTarget", false}}), noteButton("NoRay")})),
            box("Lower", {200, -200}, Json::array({noteButton("Lower")})),
            box("Upper", {220, -200}, Json::array({noteButton("Upper")})),
            box("Beneath", {400, -200}, Json::array({noteButton("Beneath")})),
            hidden,
            box("Parent", {-400, -200}, Json::array({noteButton("Parent")}),
                Json::array({box("Child", {0, 0}, Json::array({noteButton("Child")}), Json::array(),
                                 {50, 50})}),
                {200, 100}),
            box("Far", {600, 330}, Json::array({noteButton("Far")}), Json::array(), {60, 60}),
        }));
    Json front = canvas(
        "Front", 5, Json::array({box("Popup", {-400, 200}, Json::array({noteButton("Popup")}))}));
    Json below =
        canvas("Below", -1, Json::array({box("Sunk", {0, 0}, Json::array({noteButton("Sunk")}))}));
    Json off =
        canvas("Off", 9, Json::array({box("Cover", {200, 0}, Json::array({noteButton("Cover")}))}));
    off["active"] = false;
    return Json::array({front, back, below, off});
}

class HitTest : public UiTest {
protected:
    void SetUp() override { load(hitScene()); }
};

TEST_F(HitTest, ReachAndClickObjectFollowDrawOrderGroupsAndInteractability) {
    struct Case {
        const char* target;
        Outcome outcome;
        const char* hit;   // topmost object at the target's centre ("" for none)
        const char* note;  // the button that fired ("" for none)
    };
    const Case cases[] = {
        // Higher sort order lies on top, whatever the scene order.
        {"Back/Covered", Outcome::Covered, "Front/Popup", "Popup"},
        {"Front/Popup", Outcome::Hit, "Front/Popup", "Popup"},
        {"Below/Sunk", Outcome::Covered, "Back/Play/Label", "Play"},
        // A child counts as the object; the press bubbles up to the button.
        {"Back/Play", Outcome::Hit, "Back/Play/Label", "Play"},
        // Children lie on top of their parent.
        {"Back/Parent", Outcome::Hit, "Back/Parent/Child", "Child"},
        // Inert widgets are hit (they cover what is below) but do not fire.
        {"Back/Disabled", Outcome::NotInteractable, "Back/Disabled", ""},
        {"Back/Inert/Btn", Outcome::NotInteractable, "Back/Inert/Btn", ""},
        // A group that lets raycasts through hides its whole subtree from the pointer.
        {"Back/Ghost/Img", Outcome::Covered, "Back/Under", "Under"},
        {"Back/Under", Outcome::Hit, "Back/Under", "Under"},
        // A graphic that is no raycast target is not hit.
        {"Back/NoRay", Outcome::Covered, "Back/Under2", "Under2"},
        // Later siblings lie on top of earlier ones.
        {"Back/Lower", Outcome::Covered, "Back/Upper", "Upper"},
        {"Back/Upper", Outcome::Hit, "Back/Upper", "Upper"},
        // Inactive objects and canvases neither take nor block the pointer.
        {"Back/Hidden", Outcome::Inactive, "", ""},
        {"Back/Beneath", Outcome::Hit, "Back/Beneath", "Beneath"},
        {"Off/Cover", Outcome::Inactive, "", ""},
    };
    for (const auto& c : cases) {
        log->notes.clear();
        // The probe sees what the click will meet, and presses nothing.
        const auto probe = events.reach(at(c.target));
        EXPECT_EQ(probe.outcome, c.outcome) << c.target;
        EXPECT_EQ(probe.hitPath, c.hit) << c.target;
        EXPECT_TRUE(log->notes.empty()) << c.target;
        EXPECT_FALSE(events.anyPointerDown()) << c.target;
        const auto report = events.clickObject(at(c.target));
        EXPECT_EQ(report.outcome, c.outcome) << c.target << ": " << report.problem;
        EXPECT_EQ(report.hitPath, c.hit) << c.target;
        EXPECT_EQ(report.ok(), report.problem.empty()) << c.target;
        const std::vector<std::string> fired =
            *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{};
        EXPECT_EQ(log->notes, fired) << c.target;
    }
}

TEST_F(HitTest, ReportsNameWhatBlockedTheClick) {
    EXPECT_EQ(events.clickObject(at("Back/Covered")).problem,
              "Back/Covered is covered by Front/Popup");
    EXPECT_EQ(events.clickObject(at("Back/Inert/Btn")).problem,
              "Back/Inert/Btn is not interactable (canvas group on Back/Inert)");
    // With the object below gone, the transparent group is what the report names.
    at("Back/Under").setActive(false);
    const auto ghost = events.clickObject(at("Back/Ghost/Img"));
    EXPECT_EQ(ghost.outcome, Outcome::Missed);
    EXPECT_NE(ghost.problem.find("Back/Ghost, a canvas group that lets raycasts through"),
              std::string::npos)
        << ghost.problem;
    at("Log").addComponent<platform::ui::RectTransform>();
    EXPECT_EQ(events.clickObject(at("Log")).outcome, Outcome::NoCanvas);
}

TEST_F(HitTest, TopmostAtSeesScalesAndReenabledGroups) {
    // Far sits in the top right corner: 600 right of centre, 60 wide.
    const glm::vec2 farEdge{640 + 600 + 25, 360 + 330};
    EXPECT_EQ(events.topmostAt(farEdge), &at("Back/Far"));
    // Shrinking it (as a scale tween does) shrinks what it takes.
    at("Back/Far").transform().localScale = glm::vec3(0.5f);
    EXPECT_EQ(events.topmostAt(farEdge), nullptr);
    EXPECT_EQ(events.topmostAt({640 + 600 + 10, 360 + 330}), &at("Back/Far"));

    // Disabling the group components restores the default behaviour of their subtrees.
    get<platform::ui::CanvasGroup>("Back/Ghost").setEnabled(false);
    EXPECT_EQ(events.topmostAt({640 - 200, 360 - 200}), &at("Back/Ghost/Img"));
    get<platform::ui::CanvasGroup>("Back/Inert").setEnabled(false);
    log->notes.clear();
    EXPECT_TRUE(events.clickObject(at("Back/Inert/Btn")).ok());
    EXPECT_EQ(log->notes, std::vector<std::string>{"Inert/Btn"});
}

TEST_F(HitTest, ClicksLandOnTheSameWidgetsAtAnotherScreenSize) {
    platform::ui::UiSettings::setScreenSize({1920, 1080});
    const auto report = events.clickObject(at("Back/Upper"));
    EXPECT_TRUE(report.ok()) << report.problem;
    EXPECT_NEAR(report.point.x, (640 + 220) * 1.5f, 1e-3f);
    EXPECT_NEAR(report.point.y, (360 - 200) * 1.5f, 1e-3f);
    EXPECT_EQ(events.topmostAt({(640 + 600) * 1.5f, (360 + 330) * 1.5f}), &at("Back/Far"));
}

}  // namespace
}  // namespace uitest
