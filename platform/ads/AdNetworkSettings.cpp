/*
 * Reads, checks and prints the simulated ad network's settings through one table, where each
 * dotted key has a function that parses text into its field and one that prints it. Command-line
 * assignments come in through apply and a JSON file through merge, which flattens nested objects
 * into the same keys and text, so both end in set and meet the same checks. Errors travel as an
 * optional string that is empty on success. A setter assigns only after its check has passed, so a
 * refused value leaves the field as it was.
 */
#include "AdNetworkSettings.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/runtime/ParseNumber.h"

namespace platform::ads {

// Starts from the defaults and turns the outcomes to failure: no format fills, showing fails, both
// consent steps report errors and video is unsupported. Fields not named here, such as latency and
// countdowns, keep their defaults.
AdNetworkSettings AdNetworkSettings::idle() {
    AdNetworkSettings s;
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedInterstitial,
                       AdFormat::AppOpen, AdFormat::Video})
        s.fill(f) = FillRule::never();
    s.testUnitsAlwaysFill = false;
    s.showFailure = FillRule::always();
    s.consentUpdateError = true;
    s.consentFormError = true;
    s.videoSupported = false;
    s.videoInitializationFails = true;
    return s;
}

namespace {

// Text of nothing but blanks gives an empty string; without the npos test substr would throw. "
// never" followed by a newline becomes "never".
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// The stream's default of six significant digits applies: 0.25 prints as 0.25, 600 as 600 and
// 1000000 as 1e+06.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string inQuotes(std::string_view v) {
    return "'" + std::string(v) + "'";
}

using Setter = std::function<std::optional<std::string>(AdNetworkSettings&, std::string_view)>;
using Getter = std::function<std::string(const AdNetworkSettings&)>;

// One row of the table. The name is a view of a string literal, which lives as long as the
// program, so keys() can hand it out. set returns the error text, or nothing once the field is
// assigned.
struct Key {
    std::string_view name;
    Setter set;
    Getter get;
};

// The member pointer lets one function serve all the plain switches. Only the exact words pass;
// "True" and "1" are refused.
Key boolKey(std::string_view name, bool AdNetworkSettings::*field) {
    return {
        name,
        [field](AdNetworkSettings& s, std::string_view v) -> std::optional<std::string> {
            if (v == "true")
                s.*field = true;
            else if (v == "false")
                s.*field = false;
            else
                return inQuotes(v) + " is not true or false";
            return {};
        },
        [field](const AdNetworkSettings& s) { return std::string(s.*field ? "true" : "false"); }};
}

Key fillKey(std::string_view name, FillRule AdNetworkSettings::*field) {
    return {name,
            [field](AdNetworkSettings& s, std::string_view v) -> std::optional<std::string> {
                auto rule = FillRule::parse(v);
                if (!rule) return inQuotes(v) + " is not \"always\", \"never\" or a number 0..1";
                s.*field = *rule;
                return {};
            },
            [field](const AdNetworkSettings& s) { return (s.*field).toString(); }};
}

// Every number has a range that makes sense: a countdown of 3e9 s would overflow where it is
// shown, and no ad waits longer than `most`.
Key secondsKey(std::string_view name, double AdNetworkSettings::*field, double most) {
    return {name,
            [field, most](AdNetworkSettings& s, std::string_view v) -> std::optional<std::string> {
                auto d = parseFloat(v);
                // Written as a negated range because comparisons with NaN are false, so NaN is
                // refused along with values outside the range. With most at 60, 60 passes and 60.5
                // does not.
                if (!d || !(*d >= 0 && *d <= most))
                    return inQuotes(v) + " is not a number of seconds from 0 to " + number(most);
                s.*field = *d;
                return {};
            },
            [field](const AdNetworkSettings& s) { return number(s.*field); }};
}

// One choice among named values.
template <class E>
Key choiceKey(std::string_view name, E AdNetworkSettings::*field,
              std::vector<std::pair<std::string_view, E>> names) {
    // Both lambdas keep their own copy of names, since the parameter is gone by the time they run.
    return {name,
            [field, names](AdNetworkSettings& s, std::string_view v) -> std::optional<std::string> {
                for (auto& [n, e] : names)
                    if (n == v) {
                        s.*field = e;
                        return {};
                    }
                // Reached when no name matched; builds the list for the message, such as "manual",
                // "auto".
                std::string allowed;
                for (auto& [n, e] : names)
                    allowed += (allowed.empty() ? "\"" : ", \"") + std::string(n) + "\"";
                return inQuotes(v) + " is not one of " + allowed;
            },
            [field, names](const AdNetworkSettings& s) {
                for (auto& [n, e] : names)
                    if (e == s.*field) return std::string(n);
                // A value that has no name in the list reads as empty text.
                return std::string();
            }};
}

const std::vector<Key>& table() {
    using S = AdNetworkSettings;
    // Built on the first call and constant from then on, so pointers to its rows stay valid. The
    // order here is the order keys() lists the names in. A new setting needs a row here to be
    // reachable from the file, the command line and get.
    static const std::vector<Key> keys = {
        choiceKey<os::Reachability>("network.reachability", &S::reachability,
                                    {{"none", os::Reachability::NotReachable},
                                     {"carrier", os::Reachability::ViaCarrier},
                                     {"local-area", os::Reachability::ViaLocalArea}}),
        boolKey("network.loadsFailOffline", &S::loadsFailOffline),
        fillKey("fill.banner", &S::bannerFill),
        fillKey("fill.interstitial", &S::interstitialFill),
        fillKey("fill.rewardedInterstitial", &S::rewardedInterstitialFill),
        fillKey("fill.appOpen", &S::appOpenFill),
        fillKey("fill.video", &S::videoFill),
        boolKey("fill.testUnitsAlways", &S::testUnitsAlwaysFill),
        {"fill.seed",
         [](S& s, std::string_view v) -> std::optional<std::string> {
             // Parsed as a 64-bit integer and not through a double, which could not hold every
             // large seed exactly.
             auto n = parseInt<uint64_t>(v);
             if (!n) return inQuotes(v) + " is not a whole number 0 or more";
             s.seed = *n;
             return {};
         },
         [](const S& s) { return std::to_string(s.seed); }},
        secondsKey("latency.seconds", &S::latencySeconds, 60),
        {"latency.frames",
         [](S& s, std::string_view v) -> std::optional<std::string> {
             auto n = parseInt<int>(v);
             // Both ends are allowed: 1 and 3600 pass, 0 and 3601 do not.
             if (!n || *n < 1 || *n > 3600)
                 return inQuotes(v) + " is not a whole number of frames from 1 to 3600";
             s.latencyFrames = *n;
             return {};
         },
         [](const S& s) { return std::to_string(s.latencyFrames); }},
        fillKey("show.failure", &S::showFailure),
        choiceKey<ViewerMode>("viewer.mode", &S::viewer,
                              {{"manual", ViewerMode::Manual}, {"auto", ViewerMode::Auto}}),
        choiceKey<RewardedOutcome>(
            "viewer.rewarded", &S::rewardedOutcome,
            {{"watch", RewardedOutcome::Watch}, {"close-early", RewardedOutcome::CloseEarly}}),
        choiceKey<ConsentAnswer>(
            "viewer.consent", &S::consentAnswer,
            {{"consent", ConsentAnswer::Consent}, {"decline", ConsentAnswer::Decline}}),
        choiceKey<ConsentStatus>("consent.statusAtStart", &S::consentStatusAtStart,
                                 {{"not-determined", ConsentStatus::NotYetDetermined},
                                  {"not-required", ConsentStatus::NotRequired},
                                  {"required", ConsentStatus::Required},
                                  {"obtained", ConsentStatus::Obtained}}),
        boolKey("consent.updateError", &S::consentUpdateError),
        boolKey("consent.formError", &S::consentFormError),
        secondsKey("countdown.interstitial", &S::interstitialCountdown, 600),
        secondsKey("countdown.appOpen", &S::appOpenCountdown, 600),
        secondsKey("countdown.rewarded", &S::rewardedCountdown, 600),
        secondsKey("countdown.video", &S::videoCountdown, 600),
        {"reward.type",
         [](S& s, std::string_view v) -> std::optional<std::string> {
             // set trims the value first, so one made of blanks counts as empty too.
             if (v.empty()) return std::string("the reward type is empty");
             s.rewardType = std::string(v);
             return {};
         },
         [](const S& s) { return s.rewardType; }},
        {"reward.amount",
         [](S& s, std::string_view v) -> std::optional<std::string> {
             auto d = parseFloat(v);
             // The same negated form as in secondsKey, so that NaN is refused.
             if (!d || !(*d >= 0 && *d <= 1e6))
                 return inQuotes(v) + " is not an amount from 0 to 1000000";
             s.rewardAmount = *d;
             return {};
         },
         [](const S& s) { return number(s.rewardAmount); }},
        boolKey("video.supported", &S::videoSupported),
        boolKey("video.initializationFails", &S::videoInitializationFails),
    };
    return keys;
}

// Matches the name exactly, case included; callers that take typed text trim it first. An unknown
// name gives nullptr.
const Key* findKey(std::string_view name) {
    for (const Key& k : table())
        if (k.name == name) return &k;
    return nullptr;
}

// Nested objects become dotted keys; leaves become the text a command line would give.
void flatten(const nlohmann::json& j, const std::string& prefix,
             std::vector<std::pair<std::string, std::optional<std::string>>>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        // {"fill": {"banner": 0.5}} yields fill.banner with the text 0.5, and so does the flat
        // form {"fill.banner": 0.5}. If a file has both, the flat one is applied last and wins,
        // because the library iterates an object's keys in sorted order and "fill" sorts before
        // "fill.banner".
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const auto& v = it.value();
        // The order of these tests matters: is_number_integer is also true for unsigned values,
        // and a seed above the signed 64-bit maximum would turn negative if it were read as
        // int64_t. A null or an array ends up as nullopt, which lets merge report it under its
        // key. An empty object adds nothing.
        if (v.is_object())
            flatten(v, key, out);
        else if (v.is_string())
            out.emplace_back(key, v.get<std::string>());
        else if (v.is_boolean())
            out.emplace_back(key, v.get<bool>() ? "true" : "false");
        else if (v.is_number_unsigned())
            out.emplace_back(key, std::to_string(v.get<uint64_t>()));
        else if (v.is_number_integer())
            out.emplace_back(key, std::to_string(v.get<int64_t>()));
        else if (v.is_number())
            out.emplace_back(key, number(v.get<double>()));
        else
            out.emplace_back(key, std::nullopt);
    }
}

}  // namespace

// The words are tried before the number. "0.25" gives a chance of 0.25 and "1.5" gives nothing;
// "1" stays a probability of 1 and does not become the always rule, so it prints back as 1.
std::optional<FillRule> FillRule::parse(std::string_view text) {
    if (text == "always") return always();
    if (text == "never") return never();
    auto p = parseFloat(text);
    if (!p || *p < 0 || *p > 1) return {};
    return chance(*p);
}

std::string FillRule::toString() const {
    switch (mode) {
        case Mode::Always:
            return "always";
        case Mode::Never:
            return "never";
        case Mode::Probability:
            return number(probability);
    }
    // Reached only if mode holds none of its named values.
    return {};
}

// Borrows the const overload so that the match between format and field is written once. Casting
// the const away is allowed because this overload runs only on an object that is not const here.
FillRule& AdNetworkSettings::fill(AdFormat format) {
    return const_cast<FillRule&>(static_cast<const AdNetworkSettings&>(*this).fill(format));
}

const FillRule& AdNetworkSettings::fill(AdFormat format) const {
    switch (format) {
        case AdFormat::Banner:
            return bannerFill;
        case AdFormat::Interstitial:
            return interstitialFill;
        case AdFormat::RewardedInterstitial:
            return rewardedInterstitialFill;
        case AdFormat::AppOpen:
            return appOpenFill;
        case AdFormat::Video:
            return videoFill;
    }
    // A reference must refer to something, so a value outside the enum falls back to the banner's
    // rule.
    return bannerFill;
}

// In seconds, as the countdown keys take them. Banners have no such setting and give 0.
double AdNetworkSettings::countdown(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial:
            return interstitialCountdown;
        case AdFormat::AppOpen:
            return appOpenCountdown;
        case AdFormat::RewardedInterstitial:
            return rewardedCountdown;
        case AdFormat::Video:
            return videoCountdown;
        case AdFormat::Banner:
            return 0;
    }
    return 0;
}

// Trims both sides, so "fill.banner = never" split at its equals sign still works. The key is put
// before the setter's error, as in fill.banner: 'x' is not "always", "never" or a number 0..1.
std::optional<std::string> AdNetworkSettings::set(std::string_view key, std::string_view value) {
    std::string k = trim(key);
    const Key* found = findKey(k);
    if (!found) return "unknown ad setting " + inQuotes(k);
    if (auto error = found->set(*this, trim(value))) return k + ": " + *error;
    return {};
}

std::optional<std::string> AdNetworkSettings::apply(std::string_view assignment) {
    // Splits at the first equals sign, and later ones belong to the value: reward.type=a=b sets
    // the type to a=b.
    size_t eq = assignment.find('=');
    if (eq == std::string_view::npos)
        return inQuotes(assignment) + " is not key=value (for example fill.interstitial=never)";
    const std::string_view key = assignment.substr(0, eq);
    // merge calls set directly, so a status that comes from a settings file does not raise
    // consentStatusForced; only an assignment through apply does.
    auto error = set(key, assignment.substr(eq + 1));
    // A status asked for on the command line is a test's: it wins over what the device remembers.
    if (!error && key == "consent.statusAtStart") consentStatusForced = true;
    return error;
}

// Takes the key as it is, without trimming. Nothing means the key is unknown, which differs from a
// known setting whose text is empty.
std::optional<std::string> AdNetworkSettings::get(std::string_view key) const {
    const Key* found = findKey(key);
    if (!found) return {};
    return found->get(*this);
}

const std::vector<std::string_view>& AdNetworkSettings::keys() {
    // Collected once from the table; the views point at the table's literals and stay valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Key& k : table()) n.push_back(k.name);
        return n;
    }();
    return names;
}

// Good entries are applied even when others are refused, so false can mean a partly applied file.
// An unreadable file or one that is not an object changes nothing.
bool AdNetworkSettings::merge(const std::filesystem::path& file) {
    const std::string where = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::error(where + ": cannot read the ad settings; using the defaults");
        return false;
    }
    // The last argument turns exceptions off; malformed text gives a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::error(where + ": not a JSON object; using the default ad settings");
        return false;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> entries;
    flatten(j, "", entries);
    bool ok = true;
    for (const auto& [key, value] : entries) {
        // set would refuse an unknown key as well, but checking here lets the message say the
        // entry is ignored instead of claiming that it keeps a default.
        if (!findKey(key)) {
            Log::error(where + ": unknown ad setting '" + key + "', ignored");
            ok = false;
            continue;
        }
        std::optional<std::string> error;
        if (!value)
            error = key + ": not a string, number or true/false";
        else
            error = set(key, *value);
        if (error) {
            Log::error(where + ": " + *error + "; " + key + " keeps its default");
            ok = false;
        }
    }
    return ok;
}

// The settings are usable whatever happens: a missing file gives the plain defaults, with ok set
// to false. Callers that don't care may leave ok null.
AdNetworkSettings AdNetworkSettings::load(const std::filesystem::path& file, bool* ok) {
    AdNetworkSettings s;
    bool clean = s.merge(file);
    if (ok) *ok = clean;
    return s;
}

}  // namespace platform::ads
