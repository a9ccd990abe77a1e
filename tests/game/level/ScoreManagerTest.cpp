/*
 * Checks the coin balance as it passes between the store, the static TotalCoins and the text
 * fields on screen. Each test fills a store kept in memory, loads a small scene with one
 * ScoreManager and up to three texts wired to it, and then calls the manager through its instance
 * pointer. The store has to be filled before load, because a stored balance is picked up when the
 * scene starts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/balances/ScoreManager.h"
#include "game/registry.h"
#include "game/state/Keys.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryStore.h"

namespace game {
namespace {

class Coins : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because state reads and writes go to the current store.
        platform::store::PersistentStore::setCurrent(&store);
        registerComponents();
        // The total is static and outlives a scene, so without this a test would begin with the
        // coins of the previous one.
        ScoreManager::TotalCoins = 0;
    }
    void TearDown() override {
        // The scene goes before the store is detached, so components that are being torn down
        // still have a current store.
        runtime.unloadAll();
        platform::store::PersistentStore::setCurrent(nullptr);
    }
    // Without the coin text its field is left out of the scene altogether, although the object C
    // still exists. The frame after loading lets the components start before a test looks at the
    // texts.
    void load(bool withCoinText) {
        std::string scene = R"({"objects": [
          {"name": "Score", "components": [{"type": "ScoreManager", "fields": {
            "Totalcoins": "#a", "Totalcoins_1": "#b")" +
                            std::string(withCoinText ? R"(, "CoinText": "#c")" : "") + R"(}}]},
          {"id": "a", "name": "A", "components": [{"type": "Text", "fields": {"text": "scene"}}]},
          {"id": "b", "name": "B", "components": [{"type": "Text", "fields": {"text": "scene"}}]},
          {"id": "c", "name": "C", "components": [{"type": "Text"}]}]})";
        runtime.scenes().addSceneText("S", scene);
        ASSERT_TRUE(runtime.scenes().loadNow("S"));
        runtime.frame();
    }
    std::string text(const char* path) {
        return runtime.find(path)->getComponent<platform::ui::Text>()->text;
    }

    // Declared before the store and therefore destroyed after it. TearDown has by then unloaded
    // the scenes and cleared the current store.
    platform::Runtime runtime;
    platform::store::MemoryStore store;
};

TEST_F(Coins, FreshInstallLeavesTheScenesTextsThenTheFirstCoinsSave) {
    load(true);
    EXPECT_EQ(text("A"), "scene") << "no stored balance: the texts stay as the scene has them";
    ScoreManager::instance->AddPoints(10);
    EXPECT_EQ(state::read(state::kTotalCoins), 10);
    EXPECT_EQ(text("A"), "10");
    EXPECT_EQ(text("B"), "10");
    EXPECT_EQ(text("C"), "10");
    // A and B show the balance, C the size of the last change: 10 - 4 leaves 6 in the store while
    // C reads 4.
    ScoreManager::instance->Subpoint(4);
    EXPECT_EQ(state::read(state::kTotalCoins), 6);
    EXPECT_EQ(text("C"), "4") << "the last change";
}

TEST_F(Coins, ABalanceIsReadFromTheStoreAndWorksWithoutACoinText) {
    state::write(state::kTotalCoins, 250);
    // With no CoinText wired, AddPoints has to skip that field and still update the balance texts,
    // here 250 + 50 = 300.
    load(false);
    EXPECT_EQ(text("A"), "250");
    ScoreManager::instance->AddPoints(50);
    EXPECT_EQ(state::read(state::kTotalCoins), 300);
    EXPECT_EQ(text("B"), "300");
}

// A damaged or hostile store may hold a balance at the edge of an int: it never wraps around.
TEST_F(Coins, ABalanceAtTheIntLimitsSaturatesInsteadOfWrapping) {
    // Adding 100 would pass the largest int by 95, so the sum must stop at the limit, both in
    // memory and in the store.
    state::write(state::kTotalCoins, std::numeric_limits<int>::max() - 5);
    load(false);
    ScoreManager::instance->AddPoints(100);
    EXPECT_EQ(ScoreManager::TotalCoins, std::numeric_limits<int>::max());
    EXPECT_EQ(state::read(state::kTotalCoins), std::numeric_limits<int>::max());
    // Sets the static directly, which is enough because Subpoint works on it without reading the
    // store again.
    ScoreManager::TotalCoins = std::numeric_limits<int>::min() + 5;
    ScoreManager::instance->Subpoint(100);
    EXPECT_EQ(ScoreManager::TotalCoins, std::numeric_limits<int>::min());
}

// The three keys stand for coins, progress and settings, so a reset that cleared only the coins
// would fail. It asks hasKey because a read could return a default and hide the difference.
TEST_F(Coins, ResetForgetsEveryKey) {
    state::write(state::kTotalCoins, 5);
    state::write(state::kSavedLevelM1, 3);
    state::write(state::kSoundValue, 0.2f);
    load(true);
    ScoreManager::instance->reset();
    EXPECT_FALSE(store.hasKey("TotalCoins"));
    EXPECT_FALSE(store.hasKey("SavedLevel_M1"));
    EXPECT_FALSE(store.hasKey("SoundValue"));
}

}  // namespace
}  // namespace game
