// Accessibility in the real game: the stored text size is on the interface from the start, and
// captions for what is only heard show for a moment while the "Subtitles" setting is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CaptionNotice.h"
#include "app/ScratchGame.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Schema.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"

namespace {

struct CaptionCase {
    std::string name;
    bool subtitles;
    std::string clip;
    std::string caption;  // empty: none shows
};

class CaptionNoticeTest : public ::testing::TestWithParam<CaptionCase> {
protected:
    std::string captionShown() {
        platform::SceneObject* o = (*game)->runtime().find("Caption/Panel/Text");
        return o && o->activeInHierarchy() ? o->getComponent<platform::ui::Text>()->text : "";
    }
    void runFor(double seconds) {
        for (int f = 0; f < seconds * 60; ++f) (*game)->step();
    }

    std::unique_ptr<app::ScratchGame> game =
        std::make_unique<app::ScratchGame>("captions", DUNECREST_DATA_DIR);
};

TEST_P(CaptionNoticeTest, ACueShowsItsCaptionOnlyWithTheSettingAndForItsTime) {
    const CaptionCase& c = GetParam();
    ASSERT_TRUE((*game)->runtime().scenes().loadNow("Demo"));
    if (c.subtitles) (*game)->storeSet("Subtitles", 1);
    platform::audio::Audio::current().play({c.clip}, 0.0f, false, "test");  // heard or not
    (*game)->step();
    EXPECT_EQ(captionShown(), c.caption);
    runFor(app::CaptionNotice::kSeconds - 0.5);
    EXPECT_EQ(captionShown(), c.caption) << "still up";
    runFor(1.0);
    EXPECT_EQ(captionShown(), "") << "gone after its time";
}

INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionNoticeTest,
    ::testing::Values(CaptionCase{"CoinWithSubtitles", true, "sounds/coin", "[coin]"},
                      CaptionCase{"CoinWithout", false, "sounds/coin", ""},
                      // A click answers what the player just pressed: nothing to caption.
                      CaptionCase{"ClickWithSubtitles", true, "sounds/click", ""},
                      CaptionCase{"HeartbeatWithSubtitles", true, "sounds/heartbeat",
                                  "[heartbeat]"}),
    [](const auto& info) { return info.param.name; });

// Every caption names a sound the game has, so none is written for a clip renamed since.
TEST(CaptionTable, EveryCaptionedClipIsOneTheGamePlays) {
    app::ScratchGame game("captions", DUNECREST_DATA_DIR);
    std::ifstream in(std::filesystem::path(DUNECREST_DATA_DIR) / "settings/captions.json");
    const platform::Json table = platform::Json::parse(in);
    ASSERT_FALSE(table.empty());
    for (const auto& [clip, caption] : table.items())
        EXPECT_TRUE(platform::audio::Audio::current().findClip({clip}, "test")) << clip;
    EXPECT_EQ(game->log().count(platform::LogLevel::Error), 0u);
}

TEST(TextSizeAtStart, TheStoredSizeIsOnTheInterfaceFromTheStartAndAStoreWriteShowsAtOnce) {
    app::ScratchGame game("textsize", DUNECREST_DATA_DIR);
    EXPECT_EQ(platform::ui::UiSettings::textScale(), 1.0f);
    game->storeSet("TextSize", 125);
    EXPECT_EQ(platform::ui::UiSettings::textScale(), 1.25f);
    game->storeSet("TextSize", 150);
    platform::ui::UiSettings::setTextScale(1.0f);
    game.relaunch();
    EXPECT_EQ(platform::ui::UiSettings::textScale(), 1.5f);
    game->storeSet("TextSize", 100);
}

}  // namespace
