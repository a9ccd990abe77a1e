/*
 * Checks a component that dresses car parts by colour: each colour has a list of parts, and each
 * part names a renderer and the material slots to replace. The helpers build that nested data as
 * JSON, and the fixture loads it with a two-slot Mirror and a three-slot Spoiler. Start dresses
 * the stored colour, and dressIs(n) dresses another one later. A dressing replaces only the slots
 * it lists in the renderer's current material list, so what an earlier colour put in other slots
 * remains.
 */
#include "MenusFixture.h"
#include "game/menus/changeTexture.h"

namespace menustest {
namespace {

using game::changeTexture;

// One slot change. The slot number is passed on unchecked, so that tests can also build changes
// that do not fit the renderer.
Json change(int slot, const std::string& material) {
    return {{"matNumber", slot}, {"chnagedMat", material}};
}
// One part: the path of its renderer and the changes for it, in the order in which they are given.
Json part(const std::string& path, Json changes) {
    return {{"Render", path}, {"matNum", std::move(changes)}};
}

// Two trim parts; colour 0 paints the mirror's slot 0 and the spoiler's slots 0 and 2, colour
// 1 only the spoiler's slot 1.
Json trims(Json extraParts = Json::array()) {
    // The two colours overlap on purpose only in part: colour 1 has no entry for Mirror, and the
    // spoiler slots they change are different ones. That shows which slots a dressing leaves
    // alone.
    Json colour0 = {
        {"numRend", Json::array({part("Mirror", Json::array({change(0, "car_color_0")})),
                                 part("Spoiler", Json::array({change(0, "car_color_0"),
                                                              change(2, "glass")}))})}};
    Json colour1 = {
        {"numRend", Json::array({part("Spoiler", Json::array({change(1, "car_color_1")}))})}};
    // Extra parts go to the end of colour 1 only, so a test that uses them must store colour 1 or
    // call dressIs(1).
    for (auto& p : extraParts) colour1["numRend"].push_back(p);
    return Json::array({colour0, colour1});
}

class changeTextureTest : public MenusFixture {
protected:
    // The one default frame lets Start run and dress the parts. With 0 frames a test gets the
    // renderers as loaded, before any dressing.
    void loadTrims(Json dres, int frames = 1) {
        load(Json::array({renderer("Mirror", {"m0", "m1"}), renderer("Spoiler", {"s0", "s1", "s2"}),
                          object("Dresser", "changeTexture", {{"dres", std::move(dres)}})}),
             frames);
    }
    changeTexture& dresser() { return *rt.find("Dresser")->getComponent<changeTexture>(); }
};

// Colour 1 has no part for Mirror, which therefore keeps both of its materials, and on the Spoiler
// only slot 1 changes.
TEST_F(changeTextureTest, StartDressesEveryPartInTheStoredColour) {
    game::state::write(game::state::kCarTextureNumber, 1);
    loadTrims(trims());
    EXPECT_EQ(dresser().carTexture, 1);
    EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"m0", "m1"}));
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"s0", "car_color_1", "s2"}));
    // mat receives the complete list, including the slots that were not changed, and not just the
    // new material.
    EXPECT_EQ(dresser().dres[1].numRend[0].mat, (Names{"s0", "car_color_1", "s2"}))
        << "mat holds the renderer's list as assigned";
    EXPECT_EQ(warnings(), 0u);
}

// Without a stored number the result is that of a stored 0, and Mirror's slot 1 and Spoiler's slot
// 1 stay as they were because colour 0 does not list them.
TEST_F(changeTextureTest, WithNoStoredColourColourZeroIsDressed) {
    loadTrims(trims());
    EXPECT_EQ(dresser().carTexture, 0);
    EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"car_color_0", "m1"}));
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"car_color_0", "s1", "glass"}));
}

// A list set by other code after Start must be the base for the next dressing; a copy kept from
// Start would bring the old materials back.
TEST_F(changeTextureTest, DressingReadsTheRenderersCurrentList) {
    loadTrims(trims());
    rendererOn("Spoiler").setMaterials({"x0", "x1", "x2"});
    dresser().dressIs(1);
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"x0", "car_color_1", "x2"}));
    // Colour 0 replaces slots 0 and 2, so x0 and x2 go, but slot 1 keeps car_color_1 from the call
    // before. Changing colour does not undo the previous one.
    dresser().dressIs(0);
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"car_color_0", "car_color_1", "glass"}));
}

// A part with no changes still has its list read, stored in mat and assigned back.
TEST_F(changeTextureTest, AnEmptyChangeListReassignsTheListUnchanged) {
    loadTrims(Json::array({{{"numRend", Json::array({part("Mirror", Json::array())})}}}), 0);
    // Zero frames were run by the load, so this is the version before Start. The next frame then
    // shows exactly one assignment, although the contents are the same.
    const uint64_t v = rendererOn("Mirror").version();
    rt.frame();
    EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"m0", "m1"}));
    EXPECT_EQ(rendererOn("Mirror").version(), v + 1);
    EXPECT_EQ(dresser().dres[0].numRend[0].mat, (Names{"m0", "m1"}));
}

// Mirror has slots 0 and 1, so 5, -1 and 2 are skipped and only slot 1 becomes "rock". A bad slot
// ends neither its own part nor the dressing of the colour.
TEST_F(changeTextureTest, SlotsOutsideTheListAreSkippedAndTheRestApplied) {
    Json bad = part("Mirror", Json::array({change(5, "ice"), change(-1, "ice"), change(1, "rock"),
                                           change(2, "ice")}));
    game::state::write(game::state::kCarTextureNumber, 1);
    loadTrims(trims(Json::array({bad})));
    EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"m0", "rock"}));
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"s0", "car_color_1", "s2"}));
    // Dresses the same colour a second time. With three bad slots in each of two passes there is
    // still only one warning.
    dresser().dressIs(1);
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(log.contains("Mirror")) << "the warning names the renderer";
}

// Two colours exist, so 2 is the first number past the end and -1 lies before the start. Both must
// leave the parts alone, with no fallback to colour 0.
TEST_F(changeTextureTest, AColourWithoutADressChangesNothingAndWarnsOnce) {
    for (int stored : {2, -1}) {
        game::state::write(game::state::kCarTextureNumber, stored);
        log.clear();
        loadTrims(trims());
        // Start has already tried this number once, so the single warning covers two attempts.
        dresser().dressIs(stored);
        EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"m0", "m1"})) << stored;
        EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"s0", "s1", "s2"})) << stored;
        EXPECT_EQ(warnings(), 1u) << stored;
    }
}

// The first part names an object that has no renderer and the second names no object at all. Both
// are passed over, the Mirror after them is still dressed, and the two together give one warning.
TEST_F(changeTextureTest, APartWithoutARendererIsSkipped) {
    Json parts = Json::array({part("Dresser", Json::array({change(0, "ice")})),
                              {{"matNum", Json::array({change(0, "ice")})}},
                              part("Mirror", Json::array({change(1, "ice")}))});
    loadTrims(Json::array({{{"numRend", parts}}}));
    EXPECT_EQ(rendererOn("Mirror").materials(), (Names{"m0", "ice"}));
    EXPECT_EQ(warnings(), 1u);
}

// The click passes 1 from the scene data to dressIs. Start has dressed colour 0 before that, so
// the Spoiler ends with slots 0 and 2 from colour 0 and slot 1 from the button.
TEST_F(changeTextureTest, ColourButtonsCallDressIsWithTheirIndex) {
    load(Json::array({renderer("Mirror", {"m0", "m1"}), renderer("Spoiler", {"s0", "s1", "s2"}),
                      object("Dresser", "changeTexture", {{"dres", trims()}}),
                      object("Colour1", "Clicker",
                             {{"onClick", Json::array({{{"target", "Dresser"},
                                                        {"call", "changeTexture.dressIs"},
                                                        {"arg", 1}}})}})}));
    rt.find("Colour1")->getComponent<Clicker>()->Click();
    EXPECT_EQ(rendererOn("Spoiler").materials(), (Names{"car_color_0", "car_color_1", "glass"}));
}

}  // namespace
}  // namespace menustest
