/*
 * Turns the JSON list of simulated ads into AdCreative values and deals them out in rotation. load
 * reads the file's text and passes it to parse, which checks the outer object and gives each list
 * entry to readCreative; that fills the fields through tables pairing a key with a member pointer.
 * Mistakes are logged and reading goes on where it can, while one shared flag remembers them for
 * the caller's optional ok.
 */
#include "AdCreative.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/runtime/Log.h"
#include "platform/runtime/Schema.h"

namespace platform::ads {

namespace {

// The keys of a creative, by kind.
const std::pair<std::string_view, std::string AdCreative::*> kWords[] = {
    {"advertiser", &AdCreative::advertiser},
    {"headline", &AdCreative::headline},
    {"callToAction", &AdCreative::callToAction}};
const std::pair<std::string_view, AssetName AdCreative::*> kArt[] = {
    {"banner", &AdCreative::banner},
    {"mediumRectangle", &AdCreative::mediumRectangle},
    {"fullScreen", &AdCreative::fullScreen}};
const std::pair<std::string_view, Color AdCreative::*> kColours[] = {
    {"background", &AdCreative::background},
    {"ink", &AdCreative::ink},
    {"accent", &AdCreative::accent}};
// Used in messages only. The three tables above decide what is accepted, so a new key has to be
// added in both places.
constexpr std::string_view kKeys =
    "advertiser, headline, callToAction, banner, mediumRectangle, fullScreen, background, ink, "
    "accent";

// On an error out is left alone, so the field keeps its default; an empty result means success.
std::optional<std::string> readWords(const Json& j, std::string& out) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        return "expected some text, got " + codec::describe(j);
    out = j.get<std::string>();
    return {};
}

// The codec reports success as an empty string, which becomes nullopt here so that the readers
// share one convention.
std::optional<std::string> readSprite(const Json& j, AssetName& out) {
    if (std::string why = codec::readAssetName(j, out); !why.empty()) return why;
    return {};
}

std::optional<std::string> readColour(const Json& j, Color& out) {
    if (std::string why = codec::readColor(j, out); !why.empty()) return why;
    return {};
}

// One creative; false when it cannot be shown (it has no words to show).
bool readCreative(const Json& j, const std::string& place, AdCreative& c, bool& clean) {
    // Only ever clears clean, so a mistake in one creative is not forgotten when the next one
    // reads well.
    auto fail = [&](const std::string& what) {
        Log::error(place + what);
        clean = false;
    };
    if (!j.is_object()) {
        fail(": expected an object of " + std::string(kKeys) + "; left out");
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        // Starts as the unknown-key error; the table entry that matches replaces it with its
        // reader's result, which is empty for a good value.
        std::optional<std::string> error =
            "unknown key (expected " + std::string(kKeys) + "), ignored";
        for (auto [name, field] : kWords)
            if (key == name) error = readWords(value, c.*field);
        for (auto [name, field] : kArt)
            if (key == name) error = readSprite(value, c.*field);
        for (auto [name, field] : kColours)
            if (key == name) error = readColour(value, c.*field);
        if (error) fail("." + key + ": " + *error);
    }
    bool showable = true;
    // A word key that is present but bad was logged in the loop above, so only a missing one is
    // logged here. The key must be there even for callToAction, which has a default:
    // "callToAction": 5 keeps "Learn more" and the ad is shown, while leaving the key out drops
    // the ad.
    for (auto [name, field] : kWords)
        if (!j.contains(name) || (c.*field).empty()) {
            if (!j.contains(name)) fail(": no " + std::string(name) + "; left out");
            showable = false;
        }
    if (!showable) return false;
    for (auto [name, field] : kArt)
        if (!j.contains(name)) fail(": no " + std::string(name) + "; that size shows plain colour");
    return true;
}

}  // namespace

// Any size other than the medium rectangle gets the banner picture.
const AssetName& AdCreative::art(AdSize size) const {
    return size == AdSize::mediumRectangle() ? mediumRectangle : banner;
}

AdCreative AdCreatives::pick(uint64_t n) const {
    // Also keeps the modulo below from dividing by zero. With 3 creatives, n = 7 gives index 1.
    if (creatives.empty()) {
        AdCreative house;
        house.advertiser = "Test ad";
        house.headline = "Nice job! This is a test ad.";
        return house;
    }
    return creatives[n % creatives.size()];
}

AdCreatives AdCreatives::load(const std::filesystem::path& file, bool* ok) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error(file.string() + ": cannot read the ad creatives; ads show a plain test ad");
        if (ok) *ok = false;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), ok);
}

AdCreatives AdCreatives::parse(std::string_view text, std::string_view where, bool* ok) {
    const std::string file(where);
    AdCreatives out;
    bool clean = true;
    // With exceptions off, malformed text gives a discarded value, which the check below catches.
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto list = doc.is_object() ? doc.find("creatives") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        Log::error(file +
                   ": expected an object with a \"creatives\" list; ads show a plain test ad");
        if (ok) *ok = false;
        return out;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key == "creatives") continue;
        std::optional<std::string> error = "unknown key (expected button, creatives), ignored";
        if (key == "button") error = readSprite(value, out.button);
        if (error) {
            Log::error(file + ": " + key + ": " + *error);
            clean = false;
        }
    }
    // The index in the message is the entry's place in the file, which can differ from its place
    // in the result once an entry has been left out.
    for (size_t i = 0; i < list->size(); ++i) {
        AdCreative c;
        if (readCreative((*list)[i], file + ": creatives[" + std::to_string(i) + "]", c, clean))
            out.creatives.push_back(std::move(c));
    }
    if (ok) *ok = clean;
    return out;
}

}  // namespace platform::ads
