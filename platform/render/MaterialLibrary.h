#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Color.h"

namespace platform::render {

// The surface patterns the backend knows how to draw. Stripes, Chequers and Chevrons are bold
// light-and-dark markings: a surface keeps them whatever colour it is seen in.
enum class MaterialTexture {
    None,
    Sand,
    Snow,
    Rock,
    Road,
    SnowRoad,
    Metal,
    Stripes,
    Chequers,
    Chevrons
};
inline constexpr size_t kMaterialTextureCount = 10;

// Names as data/settings/materials.json writes them, in the enum's order.
const std::vector<std::string>& materialTextureNames();
std::optional<MaterialTexture> materialTextureFromName(std::string_view name);

struct Material {
    Color color;
    MaterialTexture texture = MaterialTexture::None;
    bool emissive = false;  // drawn at full brightness, unlit
    bool operator==(const Material&) const = default;
};

// The named materials renderers refer to, read from data/settings/materials.json:
//
//   { "coin": { "color": [1, 0.8, 0.1, 1], "texture": "metal", "emissive": true }, ... }
//
// Absent keys keep their defaults (white, "none", not emissive).
class MaterialLibrary {
public:
    // A missing file or bad JSON gets one error line naming the file, and an empty library; each
    // bad key gets one line naming the file and the key, and keeps its default. `ok` (optional)
    // says whether the file was clean.
    static MaterialLibrary load(const std::filesystem::path& file, bool* ok = nullptr);
    // The same from text; `where` names the source in error lines.
    static MaterialLibrary parse(std::string_view text, std::string_view where, bool* ok = nullptr);

    // What an unknown name draws with.
    static const Material& fallback();

    bool contains(std::string_view name) const { return find(name) != nullptr; }
    const Material* find(std::string_view name) const;
    // The named material, or the fallback.
    const Material& get(std::string_view name) const;
    void set(std::string name, Material material);

    std::vector<std::string> names() const;
    size_t size() const { return materials_.size(); }

private:
    std::map<std::string, Material, std::less<>> materials_;
};

}  // namespace platform::render
