// Checkpoints, the finish and crash zones as the level generator builds them, drawn by the GL
// renderer and seen through a simulation of the three common colour-vision deficiencies: each
// kind must keep an outline of its own and a surface pattern, which colour alone cannot give.
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlFixture.h"
#include "game/level/LevelDescription.h"
#include "game/level/LevelZoneGenerator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace {

namespace fs = std::filesystem;
using platform::Json;
using platform::Runtime;
using platform::SceneObject;

constexpr glm::ivec2 kFrame{240, 180};

// Linear RGB to what a dichromat sees, full severity (Machado, Oliveira and Fernandes 2009).
using Matrix = std::array<std::array<float, 3>, 3>;
struct Deficiency {
    const char* name;
    Matrix m;
};
const Deficiency kDeficiencies[] = {
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

float toLinear(uint8_t c) {
    const float s = static_cast<float>(c) / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

// A frame as the deficiency sees it, in linear RGB.
using Image = std::vector<glm::vec3>;

Image simulate(const std::vector<uint8_t>& rgba, const Matrix& m) {
    Image out(rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const glm::vec3 c(toLinear(rgba[4 * i]), toLinear(rgba[4 * i + 1]),
                          toLinear(rgba[4 * i + 2]));
        for (int r = 0; r < 3; ++r)
            out[i][r] = std::clamp(m[r][0] * c.r + m[r][1] * c.g + m[r][2] * c.b, 0.0f, 1.0f);
    }
    return out;
}

float luminance(glm::vec3 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Where the marker covers the sky behind it, as the deficiency sees both.
std::vector<bool> maskOf(const Image& marker, const Image& sky) {
    std::vector<bool> mask(marker.size());
    for (size_t i = 0; i < marker.size(); ++i) {
        const glm::vec3 d = glm::abs(marker[i] - sky[i]);
        mask[i] = d.r + d.g + d.b > 0.03f;
    }
    return mask;
}

// 1 - intersection over union: 0 for the same outline, 1 for outlines that never meet.
double outlineDistance(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? 1.0 - static_cast<double>(both) / static_cast<double>(either) : 0.0;
}

// The share of the marker's pixels at least 35 % lighter or darker than its middle brightness:
// a bold pattern puts many there, a plain surface only its shaded faces.
double patternShare(const Image& marker, const std::vector<bool>& mask) {
    std::vector<float> l;
    for (size_t i = 0; i < marker.size(); ++i)
        if (mask[i]) l.push_back(luminance(marker[i]));
    if (l.empty()) return 0;
    std::vector<float> sorted = l;
    std::nth_element(sorted.begin(),
                     sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float middle = sorted[sorted.size() / 2];
    const auto far = std::count_if(l.begin(), l.end(),
                                   [&](float v) { return std::abs(v - middle) > 0.35f * middle; });
    return static_cast<double>(far) / static_cast<double>(l.size());
}

double coverage(const std::vector<bool>& mask) {
    return static_cast<double>(std::count(mask.begin(), mask.end(), true)) /
           static_cast<double>(mask.size());
}

const Json* childNamed(const Json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const Json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// The drawn part of a generated object (boxes and their places), under `parent`.
void build(Runtime& rt, const Json& o, SceneObject* parent, const std::string& materialOverride) {
    SceneObject& so = rt.createObject(o.value("name", "part"), parent);
    if (o.contains("position"))
        so.transform().localPosition = {o["position"][0], o["position"][1], o["position"][2]};
    if (o.contains("rotation"))
        so.transform().setLocalEulerAngles({o["rotation"][0], o["rotation"][1], o["rotation"][2]});
    for (const Json& c : o.value("components", Json::array())) {
        if (c["type"] != "MeshRenderer") continue;
        const Json& f = c["fields"];
        auto& r = so.addComponent<platform::render::MeshRenderer>();
        r.mesh = platform::render::MeshKind::Box;
        if (f.contains("size")) r.size = {f["size"][0], f["size"][1], f["size"][2]};
        r.setMaterials(
            {materialOverride.empty() ? f["materials"][0].get<std::string>() : materialOverride});
    }
    for (const Json& c : o.value("children", Json::array())) build(rt, c, &so, materialOverride);
}

// One kind of marker, as its parts stand in the generated zone, moved to stand on y = 0.
struct Marker {
    std::string name;
    Json parts;
    glm::vec3 at{0.0f};
    std::string material;  // drawn all in this one instead of the generator's, when set
};

class MarkerVisionTest : public rendertest::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        std::string error;
        auto desc = game::LevelDescription::load(
            fs::path(DUNECREST_DATA_DIR) / "levels/desert.json", error);
        ASSERT_TRUE(desc) << error;
        // The third level: a checkpoint, the finish and a crash zone under a bridge.
        zone = game::generateLevelZone(*desc, 2, "", "");
        // A data folder whose materials are the game's, plus the old colour-only look to compare.
        assets = fs::temp_directory_path() / ("dunecrest-markers-" + std::to_string(getpid()));
        fs::create_directories(assets / "settings");
        std::ifstream in(fs::path(DUNECREST_DATA_DIR) / "settings/materials.json");
        Json materials = Json::parse(in);
        materials["plain_green"] = {{"color", {0.25, 1.0, 0.4, 0.55}}, {"emissive", true}};
        materials["plain_red"] = {{"color", {0.95, 0.06, 0.05, 1}}, {"texture", "metal"}};
        materials["plain_orange"] = {{"color", {1.0, 0.5, 0.05, 1}}, {"texture", "metal"}};
        std::ofstream(assets / "settings/materials.json") << materials.dump();
        renderer = std::make_unique<platform::render::gl::GlRenderer>(window, assets);
        ASSERT_TRUE(renderer->ready());
        renderer->setSceneScale(1.0f);  // every pixel of the scene, however long frames take
    }
    void TearDown() override {
        GlFixture::TearDown();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }

    const Json& part(std::initializer_list<std::string> path) const {
        const Json* o = &zone;
        for (const std::string& name : path) {
            o = childNamed(*o, name);
            if (!o) throw std::runtime_error("the zone has no " + name);
        }
        return *o;
    }

    Marker checkpoint() const {
        return {"checkpoint", part({"Checkpoints", "Checkpoint01", "Arch"}), {0, 3, 0}};
    }
    Marker finish() const { return {"finish", part({"Finish", "Arch"}), {0, 3, 0}}; }
    // The first few posts of the first crash zone's edge, set out in a row across the view as
    // the nearest of them stand beside a bend.
    Marker crash() const {
        const Json& posts = part({"CrashPosts"});
        Json row{{"name", "Row"}, {"children", Json::array()}};
        for (size_t i = 0; i < 8 && i < posts["children"].size(); i += 2) {
            Json p = posts["children"][i];
            p["position"] = {-4.5 + 3.0 * static_cast<double>(i / 2), 0.5, 8};
            p.erase("rotation");
            row["children"].push_back(p);
        }
        return {"crash", row, {0, 0, 0}};
    }
    // The same kind as it was: the bare arch, told apart by its colour alone.
    static Marker colourOnly(Marker m, const std::string& material) {
        Json bare = m.parts;
        bare["children"] = Json::array();
        for (const Json& c : m.parts["children"])
            if (c["name"] != "Sign" && c["name"] != "Banner") bare["children"].push_back(c);
        m.parts = bare;
        m.name += " (" + material + ")";
        m.material = material;
        return m;
    }

    // The frame with the marker (or nothing) in front of the camera, as RGBA bytes.
    std::vector<uint8_t> draw(const Marker* marker) {
        Runtime rt;
        SceneObject& cam = rt.createObject("Camera");
        cam.transform().localPosition = {0, 3.5f, 18};
        cam.transform().lookAt({0, 3.0f, 0});
        cam.addComponent<platform::render::Camera>();
        if (marker) {
            SceneObject& root = rt.createObject("Marker");
            root.transform().localPosition = marker->at;
            build(rt, marker->parts, &root, marker->material);
        }
        drawFrames(rt, kFrame);
        const fs::path file = assets / "frame.png";
        EXPECT_EQ(renderer->screenshot(file), "");
        if (const char* dir = std::getenv("DUNECREST_SHOT_DIR"))  // to look at
            fs::copy_file(file,
                          fs::path(dir) / ("marker-" + (marker ? marker->name : "sky") + ".png"),
                          fs::copy_options::overwrite_existing);
        int w = 0, h = 0, n = 0;
        uint8_t* px = stbi_load(file.c_str(), &w, &h, &n, 4);
        std::vector<uint8_t> out(px, px + static_cast<size_t>(w) * h * 4);
        stbi_image_free(px);
        return out;
    }

    struct Seen {
        std::vector<bool> mask;
        double pattern = 0, coverage = 0;
    };
    // Each marker through each deficiency: its outline, pattern share and size in the frame.
    std::vector<std::vector<Seen>> look(const std::vector<Marker>& markers) {
        const std::vector<uint8_t> sky = draw(nullptr);
        std::vector<std::vector<uint8_t>> frames;
        for (const Marker& m : markers) frames.push_back(draw(&m));
        std::vector<std::vector<Seen>> out;
        for (const Deficiency& d : kDeficiencies) {
            const Image skySeen = simulate(sky, d.m);
            std::vector<Seen> row;
            for (const auto& f : frames) {
                const Image seen = simulate(f, d.m);
                Seen s;
                s.mask = maskOf(seen, skySeen);
                s.pattern = patternShare(seen, s.mask);
                s.coverage = ::coverage(s.mask);
                row.push_back(std::move(s));
            }
            out.push_back(std::move(row));
        }
        return out;
    }

    // What a player must be able to do: tell every pair apart by outline, and see a pattern on
    // each. Returns what falls short, empty when nothing does.
    static std::string shortfalls(const std::vector<Marker>& markers,
                                  const std::vector<std::vector<Seen>>& seen) {
        std::string out;
        for (size_t d = 0; d < seen.size(); ++d) {
            const std::string who = std::string(kDeficiencies[d].name) + ": ";
            for (size_t a = 0; a < markers.size(); ++a) {
                const Seen& s = seen[d][a];
                if (s.coverage < 0.01) out += who + markers[a].name + " is lost against the sky\n";
                if (s.pattern < kMinPattern)
                    out += who + markers[a].name + " shows no pattern (" +
                           std::to_string(s.pattern) + ")\n";
                for (size_t b = a + 1; b < markers.size(); ++b) {
                    const double dist = outlineDistance(s.mask, seen[d][b].mask);
                    if (dist < kMinOutlineDistance)
                        out += who + markers[a].name + " and " + markers[b].name +
                               " share an outline (distance " + std::to_string(dist) + ")\n";
                }
            }
        }
        return out;
    }

    static constexpr double kMinOutlineDistance = 0.4;
    static constexpr double kMinPattern = 0.3;

    Json zone;
    fs::path assets;
};

TEST_F(MarkerVisionTest, EachKindKeepsItsOutlineAndPatternForEveryDeficiency) {
    const std::vector<Marker> markers{checkpoint(), finish(), crash()};
    const auto seen = look(markers);
    for (size_t d = 0; d < seen.size(); ++d) {
        std::cout << kDeficiencies[d].name << ": pattern share";
        for (const Seen& s : seen[d]) std::cout << " " << s.pattern;
        std::cout << "; outline distances " << outlineDistance(seen[d][0].mask, seen[d][1].mask)
                  << " " << outlineDistance(seen[d][0].mask, seen[d][2].mask) << " "
                  << outlineDistance(seen[d][1].mask, seen[d][2].mask) << "\n";
    }
    EXPECT_EQ(shortfalls(markers, seen), "");
}

// The measure itself: markers told apart by colour alone must fail it, for every deficiency.
TEST_F(MarkerVisionTest, MarkersThatDifferOnlyInColourFailTheMeasure) {
    const std::vector<Marker> markers{colourOnly(checkpoint(), "plain_green"),
                                      colourOnly(finish(), "plain_red"),
                                      colourOnly(finish(), "plain_orange")};
    const auto seen = look(markers);
    const std::string found = shortfalls(markers, seen);
    for (const Deficiency& d : kDeficiencies) {
        EXPECT_NE(found.find(std::string(d.name) + ": " + markers[0].name + " and " +
                             markers[1].name + " share an outline"),
                  std::string::npos)
            << found;
        EXPECT_NE(found.find(std::string(d.name) + ": " + markers[1].name + " shows no pattern"),
                  std::string::npos)
            << found;
    }
}

}  // namespace
