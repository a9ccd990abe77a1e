/*
 * Turns a JSON object of named materials into a lookup table, losing as little as possible to bad
 * input. load reads the whole file and hands the text to parse, which starts each entry from a
 * default Material, lets readMaterial fill it and stores it even when some keys failed. Problems
 * are logged where they are found and reach the caller only as one flag. An unknown name passed to
 * get yields the shared fallback.
 */
#include "MaterialLibrary.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace platform::render {

namespace {

using Json = nlohmann::ordered_json;

// Fills `out` from [r, g, b] or [r, g, b, a], each 0..1; returns an error text, empty when good.
std::string readColor(const Json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return "expected [r, g, b, a] with numbers 0..1";
    // Alpha stays 1 when only three numbers are given.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected [r, g, b, a] with numbers 0..1";
        double d = j[i].get<double>();
        // Checked as a double before narrowing, so 1.00000001 is refused and not rounded to 1.
        if (!std::isfinite(d) || d < 0 || d > 1) return "component " + j[i].dump() + " is not 0..1";
        v[i] = static_cast<float>(d);
    }
    // Written only once every component has passed, so a failed read leaves `out` untouched.
    out = Color{v[0], v[1], v[2], v[3]};
    return {};
}

std::string textureChoices() {
    std::string all;
    for (const auto& n : materialTextureNames()) all += (all.empty() ? "" : ", ") + n;
    return all;
}

// Reads one material's keys over the defaults; returns false when any key was bad.
bool readMaterial(const std::string& where, const std::string& name, const Json& j, Material& m) {
    if (!j.is_object()) {
        Log::error(where + ": " + name + ": expected an object of color, texture, emissive; " +
                   "the material keeps its defaults");
        return false;
    }
    bool ok = true;
    auto fail = [&](const std::string& key, const std::string& why) {
        Log::error(where + ": " + name + "." + key + ": " + why + "; it keeps its default");
        ok = false;
    };
    for (const auto& [key, value] : j.items()) {
        if (key == "color") {
            Color c;
            if (std::string why = readColor(value, c); why.empty())
                m.color = c;
            else
                fail(key, why);
        } else if (key == "texture") {
            auto t = value.is_string() ? materialTextureFromName(value.get<std::string>())
                                       : std::nullopt;
            if (t)
                m.texture = *t;
            else
                fail(key, value.dump() + " is not one of " + textureChoices());
        } else if (key == "emissive") {
            if (value.is_boolean())
                m.emissive = value.get<bool>();
            else
                fail(key, value.dump() + " is not true or false");
        } else {
            Log::error(where + ": " + name + "." + key +
                       ": unknown key (expected color, texture, emissive), ignored");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

const std::vector<std::string>& materialTextureNames() {
    // The position in this list is the enum value, so an entry added, removed or moved here needs
    // the same change in MaterialTexture and its count.
    static const std::vector<std::string> names = {"none",     "sand",     "snow",  "rock",
                                                   "road",     "snowroad", "metal", "stripes",
                                                   "chequers", "chevrons"};
    return names;
}

// Exact, case-sensitive match: "snow" sits at index 2, which casts to MaterialTexture::Snow.
std::optional<MaterialTexture> materialTextureFromName(std::string_view name) {
    const auto& names = materialTextureNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<MaterialTexture>(i);
    return std::nullopt;
}

MaterialLibrary MaterialLibrary::load(const std::filesystem::path& file, bool* ok) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error(file.string() + ": cannot read the materials; every material draws plain white");
        if (ok) *ok = false;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), ok);
}

MaterialLibrary MaterialLibrary::parse(std::string_view text, std::string_view where, bool* ok) {
    const std::string place(where);
    MaterialLibrary library;
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error(place + ": not a JSON object of materials; every material draws plain white");
        if (ok) *ok = false;
        return library;
    }
    bool clean = true;
    for (const auto& [name, value] : doc.items()) {
        Material m;
        // readMaterial stands before `&& clean` so that it still runs after an earlier entry
        // failed; swapped, later materials would be stored with their keys unread.
        clean = readMaterial(place, name, value, m) && clean;
        // A bad entry still names a material, so renderers using it keep drawing.
        library.set(name, m);
    }
    if (ok) *ok = clean;
    return library;
}

// Static, so the references get hands out for unknown names outlive any library.
const Material& MaterialLibrary::fallback() {
    static const Material m;
    return m;
}

const Material* MaterialLibrary::find(std::string_view name) const {
    // The map's std::less<> compares with the string_view directly, without building a
    // std::string.
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

const Material& MaterialLibrary::get(std::string_view name) const {
    const Material* m = find(name);
    return m ? *m : fallback();
}

void MaterialLibrary::set(std::string name, Material material) {
    // An existing material is overwritten in place, so pointers from find stay valid and see the
    // new values.
    materials_.insert_or_assign(std::move(name), material);
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(materials_.size());
    // Comes out sorted by name, the map's order, not in file order.
    for (const auto& [name, m] : materials_) out.push_back(name);
    return out;
}

}  // namespace platform::render
