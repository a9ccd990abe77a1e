#pragma once

#include <string>
#include <string_view>

namespace platform::os {

// Which links the game may hand to the system: https links and the one store scheme the app
// names, written only with the characters a link may contain. Everything else is refused:
// file:, javascript:, spaces, quotes, control characters, bytes outside ASCII.
class LinkPolicy {
public:
    // "gamestore", "games-app", ... or empty for none. A scheme that could reach local files or
    // run script (file, javascript, data, ...) or is not a scheme at all is refused with a
    // warning and leaves the policy as it was.
    bool setStoreScheme(std::string_view scheme);
    const std::string& storeScheme() const { return storeScheme_; }

    // Empty when the link may be opened, else why not.
    std::string check(std::string_view url) const;
    bool allows(std::string_view url) const { return check(url).empty(); }
    // check(), with one warning line for a refused link.
    bool admit(std::string_view url) const;

    // The link as it can safely appear in a log line: odd bytes escaped, long ones cut.
    static std::string printable(std::string_view url);

private:
    std::string storeScheme_;
};

}  // namespace platform::os
