/*
 * Checks that key codes and their names map to each other in both directions, and that name lookup
 * ignores case, takes aliases and gives nullopt for a name it does not know.
 */
#include <gtest/gtest.h>

#include "platform/input/Key.h"

using namespace platform::input;

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
    // Value 0 stays out of the round trip, since "unknown" has to look up to nullopt.
    for (size_t i = 1; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        ASSERT_NE(keyName(k), "unknown") << i;
        EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    }
}

TEST(KeyNames, ScriptsMayUseAnyCaseAndTheCommonAliases) {
    const struct {
        const char* name;
        std::optional<Key> key;
    } cases[] = {
        {"Space", Key::Space},      {"ESC", Key::Escape},      {"enter", Key::Return},
        {"F12", Key::F12},          {"7", Key::Num7},          {"W", Key::W},
        {"", std::nullopt},         {"unknown", std::nullopt}, {"f13", std::nullopt},
        {"spacebar", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << '"' << c.name << '"';
}
