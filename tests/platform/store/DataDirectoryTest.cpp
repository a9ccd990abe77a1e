/*
 * Checks which folder dataDirectory picks for a game and that the folder exists afterwards. Each
 * case gets its own temporary root and points HOME and XDG_DATA_HOME into it, so the result does
 * not depend on the user's environment.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "TempDir.h"
#include "platform/store/DataDirectory.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before setenv runs, since changing the variable can invalidate the pointer getenv
        // returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty old_ means the variable was not set, which differs from set to an empty string, so
    // it is removed again.
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied, so the name must outlive this object; the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    const char* name;
    std::optional<std::string> override;  // relative to the temp root
    std::optional<std::string> xdg;       // "@" stands for the temp root
    std::string expected;                 // relative to the temp root
};

TEST(DataDirectory, PicksOverrideThenXdgThenHomeAndCreatesIt) {
    const Case cases[] = {
        {"overrideWins", "custom/dir", "@/xdg", "custom/dir"},
        {"xdgWhenAbsolute", std::nullopt, "@/xdg", "xdg/racer"},
        {"relativeXdgIsIgnored", std::nullopt, "relative/xdg", "home/.local/share/racer"},
        {"emptyXdgIsIgnored", std::nullopt, "", "home/.local/share/racer"},
        {"noXdg", std::nullopt, std::nullopt, "home/.local/share/racer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        auto xdg = c.xdg;
        // "@/xdg" loses its first character and becomes the root path plus "/xdg". "relative/xdg"
        // and "" go through unchanged.
        if (xdg && xdg->starts_with("@")) xdg = root.path().string() + xdg->substr(1);
        EnvOverride home("HOME", (root.path() / "home").string());
        EnvOverride xdgHome("XDG_DATA_HOME", xdg);
        std::optional<fs::path> override;
        if (c.override) override = root.path() / *c.override;

        const fs::path dir = dataDirectory("racer", override);  // the game's folder name
        EXPECT_EQ(dir, root.path() / c.expected);
        EXPECT_TRUE(fs::is_directory(dir));
    }
}

}  // namespace
}  // namespace platform::store
