/*
 * Decides whether a link may leave the program and words the reason when it may not. check() does
 * the judging and returns an empty string for yes; admit() turns a reason into a warning line. The
 * verdict depends on the link and on the one store scheme held as state, so that scheme has to be
 * set before store links can pass. Text from outside is escaped before it is logged.
 */
#include "LinkPolicy.h"

#include <array>
#include <cstdio>

#include "platform/runtime/Log.h"

namespace platform::os {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Folds ASCII letters by hand, so the result does not depend on the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The characters a link may be written with: unreserved, reserved and '%'.
bool isLinkChar(char c) {
    if (isAlpha(c) || isDigit(c)) return true;
    constexpr std::string_view kOther = "-._~:/?#[]@!$&'()*+,;=%";
    return kOther.find(c) != std::string_view::npos;
}

// A letter first, then letters, digits, '+', '-' or '.': "games-app" passes, "1app" does not.
bool isSchemeSyntax(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

bool LinkPolicy::setStoreScheme(std::string_view scheme) {
    constexpr std::array<std::string_view, 7> kDangerous = {
        "file", "javascript", "vbscript", "data", "blob", "about", "http"};
    bool dangerous = false;
    for (auto d : kDangerous) dangerous = dangerous || equalsIgnoreCase(scheme, d);
    // An empty scheme skips both tests and clears the store scheme.
    if (!scheme.empty() && (dangerous || !isSchemeSyntax(scheme))) {
        Log::warning("Link policy: store scheme \"" + printable(scheme) + "\" refused");
        return false;
    }
    storeScheme_ = std::string(scheme);
    return true;
}

std::string LinkPolicy::check(std::string_view url) const {
    if (url.empty()) return "empty link";
    for (char c : url) {
        // char may be signed, so the byte is made unsigned before its range is compared.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "control character";
        if (c == ' ') return "space";
        if (u >= 0x80) return "byte outside ASCII";
        if (!isLinkChar(c)) return std::string("character '") + c + "' not allowed in a link";
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "no scheme";
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    if (equalsIgnoreCase(scheme, "https")) {
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/')
            return "https link without a host";
        return {};
    }
    // Without the empty test, a link such as ":x" would match an unset store scheme.
    if (!storeScheme_.empty() && equalsIgnoreCase(scheme, storeScheme_)) {
        if (rest.empty()) return "store link without a target";
        return {};
    }
    return "scheme \"" + printable(scheme) + "\" not allowed";
}

bool LinkPolicy::admit(std::string_view url) const {
    const std::string why = check(url);
    if (why.empty()) return true;
    Log::warning("Os.openUrl: link refused (" + why + "): " + printable(url));
    return false;
}

std::string LinkPolicy::printable(std::string_view url) {
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < url.size() && i < kMax; ++i) {
        const auto u = static_cast<unsigned char>(url[i]);
        // The backslash is escaped as well, so a literal "\x0a" in a link cannot be mistaken for
        // an escaped newline.
        if (u < 0x20 || u >= 0x7f || u == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += url[i];
        }
    }
    // The limit counts input bytes; escapes take four characters each, so the output can be longer
    // than 200.
    if (url.size() > kMax) out += "...";
    return out;
}

}  // namespace platform::os
