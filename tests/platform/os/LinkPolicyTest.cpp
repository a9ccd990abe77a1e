/*
 * Checks which links LinkPolicy lets through: https with a host, and one configurable store
 * scheme. admit gives the verdict and logs a warning for each refusal, setStoreScheme vets the
 * scheme before taking it, and printable makes a link fit for a log line.
 */
#include <gtest/gtest.h>

#include "platform/os/LinkPolicy.h"
#include "platform/runtime/Log.h"

using namespace platform;
using platform::os::LinkPolicy;

TEST(LinkAllowList, HttpsAndTheStoreSchemeOnly) {
    LinkPolicy policy;
    ASSERT_TRUE(policy.setStoreScheme("gamestore"));
    // Schemes match whole and in any case, so "GameStore" passes and "gamestoreplus" does not, and
    // something must follow them. Spaces, double quotes, backslashes, backticks, angle brackets,
    // control characters and non-ASCII bytes are refused.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com", true},
        {"https://example.com/a/b?q=1&x=2#top", true},
        {"HTTPS://Example.com/", true},
        {"https://example.com/p?a=1&b=$(id);c='x'", true},  // legal characters, harmless as argv
        {"https://example.com/%20spaced", true},
        {"gamestore://game/dunecrest", true},
        {"GameStore://game/x", true},
        {"https://x\" ; rm -rf /", false},
        {"https://x\";rm", false},
        {"https://example.com/a b", false},
        {" https://example.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\x01", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/`id`", false},
        {"https://example.com/<script>", false},
        {"https://example.com\\evil", false},
        {"http://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {"games-app://store.example/app", false},
        {"gamestoreplus://x", false},
        {"gamestore:", false},
        {"https:", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps the count to that one link.
        LogCapture log;
        EXPECT_EQ(policy.admit(c.url), c.allowed) << LinkPolicy::printable(c.url);
        EXPECT_EQ(log.count(LogLevel::Warning), c.allowed ? 0u : 1u)
            << LinkPolicy::printable(c.url);
    }
}

TEST(LinkAllowList, NoStoreSchemeMeansHttpsOnly) {
    LinkPolicy policy;
    EXPECT_TRUE(policy.allows("https://example.com"));
    EXPECT_FALSE(policy.allows("gamestore://game/x"));
    // An unset store scheme is empty and must not match the empty text before this colon.
    EXPECT_FALSE(policy.allows(":x"));
}

TEST(LinkAllowList, StoreSchemesThatCouldReachFilesOrScriptsAreRefused) {
    const struct {
        const char* scheme;
        bool accepted;
    } cases[] = {
        {"gamestore", true},   {"games-app", true},   {"", true},
        {"file", false},       {"FILE", false},       {"javascript", false},
        {"data", false},       {"http", false},       {"1abc", false},
        {"game store", false}, {"gamestore:", false},
    };
    for (const auto& c : cases) {
        LinkPolicy policy;
        // A scheme is set first so that a refusal can be seen to keep it. The empty string is
        // accepted and clears it.
        ASSERT_TRUE(policy.setStoreScheme("gamestore"));
        LogCapture log;
        EXPECT_EQ(policy.setStoreScheme(c.scheme), c.accepted) << c.scheme;
        EXPECT_EQ(policy.storeScheme(), c.accepted ? c.scheme : "gamestore") << c.scheme;
        EXPECT_EQ(log.count(LogLevel::Warning), c.accepted ? 0u : 1u) << c.scheme;
    }
}

TEST(LinkAllowList, RefusedLinksAreLoggedReadably) {
    LogCapture log;
    // The length of 15 covers the whole literal: 10 characters of address, a newline, an escape
    // and 3 more. Both control characters must appear as hex text, since a raw escape could act on
    // a terminal showing the log.
    LinkPolicy().admit(std::string("https://x/\n\x1b[2J", 15));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines()[0].text;
    EXPECT_NE(line.find("Os.openUrl"), std::string::npos);
    EXPECT_NE(line.find("\\x0a\\x1b"), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // Long links are cut, so one refusal cannot flood the log.
    EXPECT_LT(LinkPolicy::printable(std::string(5000, 'a')).size(), 300u);
}
