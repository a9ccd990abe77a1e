// Saving that stops, as the player meets it: what was saved is all there, a notice over every
// scene says once that progress cannot be saved, and what is earned meanwhile reaches the disk
// once saving works.
#include <gtest/gtest.h>

#include <memory>

#include "FaultVfs.h"
#include "TempDir.h"
#include "app/GameApp.h"
#include "app/SaveNotice.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Text.h"

namespace {

using platform::store::test::FaultVfs;

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override { vfs.heal(); }
    void TearDown() override { vfs.heal(); }

    std::unique_ptr<app::GameApp> start() {
        app::Options o;
        o.headless = true;
        o.assets = DUNECREST_DATA_DIR;
        o.dataDir = dir.path();
        o.store.vfs = FaultVfs::name;
        auto game = std::make_unique<app::GameApp>(o);
        EXPECT_TRUE(game->runtime().scenes().loadNow("Demo"));
        return game;
    }
    static bool noticeShown(app::GameApp& game) {
        game.step();
        platform::SceneObject* o = game.runtime().find("SaveNotice/Panel/Text");
        return o && o->activeInHierarchy() &&
               o->getComponent<platform::ui::Text>()->text == app::SaveNotice::kText;
    }
    static void runFor(app::GameApp& game, double seconds) {
        for (int f = 0; f < seconds * 60; ++f) game.step();
    }
    static size_t problems(const app::GameApp& game) {
        return game.log().count(platform::LogLevel::Warning) +
               game.log().count(platform::LogLevel::Error);
    }

    FaultVfs& vfs = FaultVfs::instance();
    platform::store::test::TempDir dir;
};

TEST_F(SaveNoticeTest, AFullDiskAtStartHidesNothingSavedAndTellsThePlayerOnce) {
    {
        auto game = start();
        game->storeSet("coins", 1200);
        game->storeSet("car", std::string("dune buggy"));
        EXPECT_FALSE(noticeShown(*game));
    }
    vfs.fillDisk();
    auto game = start();
    EXPECT_EQ(game->storeGet("coins"), "1200");
    EXPECT_EQ(game->storeGet("car"), "dune buggy");
    EXPECT_TRUE(noticeShown(*game));
    // Over the next scene too, and gone a few seconds later.
    ASSERT_TRUE(game->runtime().scenes().loadNow("SplashScene"));
    EXPECT_TRUE(noticeShown(*game));
    runFor(*game, app::SaveNotice::kSeconds);
    EXPECT_FALSE(noticeShown(*game));

    // Saves that keep failing are not news.
    game->storeSet("coins", 1300);
    game->storeSet("gems", 4);
    EXPECT_FALSE(noticeShown(*game));
    EXPECT_EQ(game->storeGet("coins"), "1300");
    EXPECT_EQ(problems(*game), 1u);
    EXPECT_TRUE(game->log().contains("progress.db"));

    vfs.heal();
    game->storeSet("level", 3);
    game.reset();
    auto store = platform::store::SqliteStore::open(dir.path());
    EXPECT_FALSE(store->savingBlocked());
    EXPECT_EQ(store->getInt("coins"), 1300);
    EXPECT_EQ(store->getInt("gems"), 4);
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(store->getString("car"), "dune buggy");
}

// Once saving has worked again, a new spell of failures is news again.
TEST_F(SaveNoticeTest, SavingThatStopsDuringPlayIsToldEachTime) {
    auto game = start();
    EXPECT_FALSE(noticeShown(*game));
    for (int spell = 0; spell < 2; ++spell) {
        SCOPED_TRACE(spell);
        vfs.fillDisk();
        game->storeSet("coins", 10 + spell);
        EXPECT_TRUE(noticeShown(*game));
        runFor(*game, app::SaveNotice::kSeconds);
        EXPECT_FALSE(noticeShown(*game));
        vfs.heal();
        game->storeSet("coins", 20 + spell);
        EXPECT_FALSE(noticeShown(*game));
    }
}

}  // namespace
