/*
 * Checks that the stored colour choice is painted onto a car body's material slots. Each test
 * writes a colour number to the game state, loads a small scene with a body renderer and a
 * painter, and compares the renderer's material list. Slot 0 takes the base material and slot 1
 * the chosen colour, while later slots are kept. Painting happens on creation and again on each
 * ImpletementTexture call, made through the static Instance or from a scene's click list.
 */
#include <optional>

#include "MenusFixture.h"
#include "game/menus/TextureImplete.h"

namespace menustest {
namespace {

using game::TextureImplete;

// Three colours, so the numbers 0 to 2 are valid and anything else has to fall back to colour 0.
const Names kColours = {"car_color_0", "car_color_1", "car_color_2"};

class TextureImpleteTest : public MenusFixture {
protected:
    // A body with these slots and a painter pointing at it, loaded (so applied at once).
    void loadCar(Names bodySlots) {
        // The final 0 asks for no frames after the load, so the tests see what creation alone has
        // painted. A colour number must therefore be written before this call to count.
        load(Json::array({renderer("Body", std::move(bodySlots)),
                          object("Car", "TextureImplete",
                                 {{"CarBody", "Body"},
                                  {"CarMaterials", kColours},
                                  {"CarMaterials_1", "car_base"}})}),
             0);
    }
};

// A missing number means colour 0 without a warning, while a number outside the list also gives
// colour 0 but warns once.
TEST_F(TextureImpleteTest, PaintsTheStoredColourOnCreationAndNeverIndexesOutOfRange) {
    // An empty stored means the key is not written at all, which is a different case from a stored
    // 0.
    struct Case {
        std::optional<int> stored;
        const char* shown;
        size_t warnings;
    };
    // The values sit at the edges of the three-colour list: 2 is the last valid number, 3 the
    // first beyond it and -1 just below. Stored 3 turns {"old_base", "old_colour", "tyre"} into
    // {"car_base", "car_color_0", "tyre"} with one warning.
    const Case cases[] = {{std::nullopt, "car_color_0", 0},
                          {2, "car_color_2", 0},
                          {0, "car_color_0", 0},
                          {3, "car_color_0", 1},
                          {-1, "car_color_0", 1},
                          {1000000, "car_color_0", 1}};
    for (const Case& c : cases) {
        // The store and the log outlive a load, so both are emptied to keep one case's number and
        // warnings out of the next.
        store.deleteAll();
        log.clear();
        if (c.stored) game::state::write(game::state::kCarTextureNumber, *c.stored);
        loadCar({"old_base", "old_colour", "tyre"});
        EXPECT_EQ(rendererOn("Body").sharedMaterials(),
                  (Names{"car_base", c.shown, "tyre"}))  // slots past 1 are the body's own
            << (c.stored ? *c.stored : -99);
        // The -99 only labels a failure message for the case with nothing stored.
        EXPECT_EQ(warnings(), c.warnings) << (c.stored ? *c.stored : -99);
    }
}

// Both lists end as {"car_base", "car_color_1"}: the empty one gains two slots, and the single
// "old" is overwritten as slot 0 before slot 1 is added.
TEST_F(TextureImpleteTest, ABodyWithFewerThanTwoSlotsGrowsToTwo) {
    game::state::write(game::state::kCarTextureNumber, 1);
    for (const Names& slots : {Names{}, Names{"old"}}) {
        loadCar(slots);
        EXPECT_EQ(rendererOn("Body").sharedMaterials(), (Names{"car_base", "car_color_1"}));
    }
}

// Writing a new number does not need a reload, only another call through Instance. Nothing is
// stored at the load, so the one warning counted at the end comes from the 7.
TEST_F(TextureImpleteTest, InstanceRepaintsAfterANewChoiceAndWarnsOnlyOnce) {
    loadCar({"a", "b"});
    ASSERT_NE(TextureImplete::Instance, nullptr);
    MeshRenderer& body = rendererOn("Body");
    const uint64_t v = body.version();

    game::state::write(game::state::kCarTextureNumber, 2);
    TextureImplete::Instance->ImpletementTexture();
    EXPECT_EQ(body.sharedMaterials(), (Names{"car_base", "car_color_2"}));
    // One step of the version means the list was assigned once with both slots in it, not slot by
    // slot.
    EXPECT_EQ(body.version(), v + 1);

    // 7 lies outside 0 to 2, so both calls paint colour 0, but only the first of them warns.
    game::state::write(game::state::kCarTextureNumber, 7);
    TextureImplete::Instance->ImpletementTexture();
    TextureImplete::Instance->ImpletementTexture();
    EXPECT_EQ(body.sharedMaterials(), (Names{"car_base", "car_color_0"}));
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(log.contains("Car")) << "the warning names the object";
}

// Instance follows the latest creation. Destroying First must leave it alone, and destroying
// Second sets it to null instead of leaving a dangling pointer. Each destroy is followed by a
// frame before Instance is read.
TEST_F(TextureImpleteTest, InstanceIsTheLastCreatedAndClearsOnlyForItself) {
    load(Json::array({renderer("Body", {"a", "b"}),
                      object("First", "TextureImplete", {{"CarBody", "Body"}}),
                      object("Second", "TextureImplete", {{"CarBody", "Body"}})}));
    auto* second = rt.find("Second")->getComponent<TextureImplete>();
    EXPECT_EQ(TextureImplete::Instance, second);
    rt.destroy(*rt.find("First"));
    rt.frame();
    EXPECT_EQ(TextureImplete::Instance, second);
    rt.destroy(*rt.find("Second"));
    rt.frame();
    EXPECT_EQ(TextureImplete::Instance, nullptr);
}

// Instance is set even when no body is given, so callers can still reach the painter. The call
// then returns without painting or warning.
TEST_F(TextureImpleteTest, WithoutABodyItDoesNothing) {
    load(Json::array({object("Car", "TextureImplete", {{"CarMaterials", kColours}})}));
    ASSERT_NE(TextureImplete::Instance, nullptr);
    TextureImplete::Instance->ImpletementTexture();
    EXPECT_EQ(warnings(), 0u);
}

// Calls the method by its text name from a click list, so renaming the class or method would break
// scenes that hold that name. The colour is written after the load, which makes the click
// responsible for the repaint.
TEST_F(TextureImpleteTest, AColourScreenCallsItFromAScene) {
    load(Json::array(
        {renderer("Body", {"a", "b"}),
         object("Car", "TextureImplete",
                {{"CarBody", "Body"}, {"CarMaterials", kColours}, {"CarMaterials_1", "car_base"}}),
         object("Pick", "Clicker",
                {{"onClick", Json::array({{{"target", "Car"},
                                           {"call", "TextureImplete.ImpletementTexture"}}})}})}));
    game::state::write(game::state::kCarTextureNumber, 1);
    rt.find("Pick")->getComponent<Clicker>()->Click();
    EXPECT_EQ(rendererOn("Body").sharedMaterials(), (Names{"car_base", "car_color_1"}));
}

}  // namespace
}  // namespace menustest
