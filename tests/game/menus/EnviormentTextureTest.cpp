/*
 * Checks how a track piece gets its materials from the stored game mode. Each mode has a list of
 * pairs, a material slot and the material to put there, and the component applies the list of the
 * current mode to the renderer on its own object. The tests load a small scene, let the component
 * start or call dressIs(), and compare the material names and the number of warnings.
 */
#include <optional>

#include "MenusFixture.h"
#include "game/menus/EnviormentTexture.h"

namespace menustest {
namespace {

using game::EnviormentTexture;

// A track piece: desert materials in mode 0, snow in mode 1.
Json modes() {
    // The key names, spelled as they are, have to match the fields the component reads.
    return Json::array({{{"matNum", Json::array({{{"matNumber", 0}, {"chnagedMat", "road"}},
                                                 {{"matNumber", 1}, {"chnagedMat", "sand"}}})}},
                        {{"matNum", Json::array({{{"matNumber", 0}, {"chnagedMat", "snowroad"}},
                                                 {{"matNumber", 1}, {"chnagedMat", "snow"}}})}}});
}

class EnviormentTextureTest : public MenusFixture {
protected:
    void loadTrack(Json dress) {
        // "base" and "verge" are the undressed materials, so seeing them later means that nothing
        // was replaced.
        Json track = renderer("Track", {"base", "verge"});
        track["components"].push_back(
            {{"type", "EnviormentTexture"}, {"fields", {{"dress", dress}}}});
        load(Json::array({track}));
    }
    EnviormentTexture& dresser() { return *rt.find("Track")->getComponent<EnviormentTexture>(); }
};

TEST_F(EnviormentTextureTest, StartDressesTheOwnRendererForTheStoredMode) {
    struct Case {
        std::optional<int> mode;
        Names shown;
        size_t warnings;
    };
    const Case cases[] = {{std::nullopt, {"road", "sand"}, 0},
                          {0, {"road", "sand"}, 0},
                          {1, {"snowroad", "snow"}, 0},
                          {2, {"base", "verge"}, 1},
                          {-1, {"base", "verge"}, 1}};
    // No stored mode counts as mode 0. With two modes, 2 and -1 are out of range: the renderer
    // keeps its materials and one warning is logged.
    for (const Case& c : cases) {
        store.deleteAll();
        log.clear();
        if (c.mode) game::state::write(game::state::kSelectedMode, *c.mode);
        loadTrack(modes());
        // -99 only marks the case without a stored mode in failure messages; it is never stored.
        const int label = c.mode ? *c.mode : -99;
        // The field keeps the stored number even when no such mode exists.
        EXPECT_EQ(dresser().enviormentTexture, c.mode.value_or(0)) << label;
        EXPECT_EQ(rendererOn("Track").materials(), c.shown) << label;
        EXPECT_EQ(warnings(), c.warnings) << label;
        if (c.warnings == 0) {
            EXPECT_EQ(dresser().Render.get(), &rendererOn("Track"));
            // The scene data sets no "mat"; dressing fills it with the full material list of that
            // mode.
            EXPECT_EQ(dresser().dress[static_cast<size_t>(label < 0 ? 0 : label)].mat, c.shown);
        }
    }
}

TEST_F(EnviormentTextureTest, SwitchingModesRedressesFromTheCurrentList) {
    loadTrack(modes());
    dresser().dressIs(1);
    EXPECT_EQ(rendererOn("Track").materials(), (Names{"snowroad", "snow"}));
    dresser().dressIs(7);
    // Asking for the same missing mode twice gives a single warning, and the snow materials stay
    // on.
    dresser().dressIs(7);
    EXPECT_EQ(rendererOn("Track").materials(), (Names{"snowroad", "snow"}));
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(EnviormentTextureTest, ASlotBeyondTheListIsSkipped) {
    // The renderer has slots 0 and 1, so the pair for slot 2 is skipped with a warning, and the
    // pair after it is still applied.
    Json dress =
        Json::array({{{"matNum", Json::array({{{"matNumber", 2}, {"chnagedMat", "ice"}},
                                              {{"matNumber", 1}, {"chnagedMat", "rock"}}})}}});
    loadTrack(dress);
    EXPECT_EQ(rendererOn("Track").materials(), (Names{"base", "rock"}));
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(EnviormentTextureTest, WithoutItsOwnRendererNothingHappens) {
    load(Json::array({renderer("Other", {"base", "verge"}),
                      object("Bare", "EnviormentTexture", {{"dress", modes()}})}));
    // Another object's renderer in the scene is not used as a substitute.
    EXPECT_EQ(rendererOn("Other").materials(), (Names{"base", "verge"}));
    EXPECT_FALSE(rt.find("Bare")->getComponent<EnviormentTexture>()->Render);
    EXPECT_EQ(warnings(), 1u);
}

}  // namespace
}  // namespace menustest
