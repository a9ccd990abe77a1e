#include "GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "FrameCache.h"
#include "GlMesh.h"
#include "GlProgram.h"
#include "ParticleEffects.h"
#include "ProceduralTextures.h"
#include "UiPainter.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScale.h"
#include "platform/render/VehicleModel.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "uploadTexture.h"

namespace platform::render::gl {

namespace {

// On a software rasteriser, a frame whose interface alone changed (a pulsing button in a still
// menu) is drawn at most 15 times a second, and fewer as more of the window changes: about this
// many changed pixels a second, but never under 8 frames. Every frame wakes all of the
// rasteriser's threads: a pulsing card at 60 frames a second cost most of a core.
constexpr double kChangedPixelsPerSecond = 1.5e6;
constexpr double kMostInterfaceFrames = 15, kFewestInterfaceFrames = 8;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec2 uUvScale;
uniform int uEmissive;
uniform float uShine;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamPos;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = uColor * vec4(vColor, 1.0);
    if (uTextured == 1) {
        base.rgb *= texture(uTex, vUv * uUvScale).rgb * 1.25;
    }
    vec3 c;
    if (uEmissive == 1) {
        // Unlit, but a touch of the sun keeps a spinning coin's faces apart.
        c = base.rgb * (0.9 + 0.3 * max(dot(n, uSunDir), 0.0));
    } else {
        float diffuse = max(dot(n, uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c = base.rgb * (ambient + uSunColor * diffuse);
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(v + uSunDir);
        c += uSunColor * pow(max(dot(n, h), 0.0), 40.0) * uShine;
    }
    float d = length(vWorld - uCamPos);
    float f = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    c = mix(c, uFogColor, f * (2.0 - f));
    fragColor = vec4(c, base.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The smaller scene drawn over the whole frame as two triangles: the software rasteriser
// copies an axis-aligned textured rectangle on a fast path that a framebuffer blit misses.
const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1),
                                   vec2(0, 1));
    vUv = corners[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    fragColor = texture(uTex, vUv);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uHorizon, uZenith, pow(y, 0.45))
                     : mix(uHorizon, uGround, clamp(-y * 3.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 1.2 + pow(s, 10.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

// The light and air of a mode.
struct Environment {
    glm::vec3 zenith, horizon, ground, sunDirection, sunColor, skyAmbient, groundAmbient;
    float fogStart, fogEnd;
};

const Environment kDesert{{0.30f, 0.52f, 0.84f},
                          {0.94f, 0.84f, 0.68f},
                          {0.80f, 0.68f, 0.52f},
                          glm::normalize(glm::vec3(-0.45f, 0.75f, -0.5f)),
                          {0.95f, 0.86f, 0.72f},
                          {0.60f, 0.63f, 0.72f},
                          {0.58f, 0.48f, 0.37f},
                          70.0f,
                          480.0f};
const Environment kSnow{{0.42f, 0.58f, 0.82f},
                        {0.80f, 0.85f, 0.93f},
                        {0.76f, 0.80f, 0.88f},
                        glm::normalize(glm::vec3(0.4f, 0.6f, -0.55f)),
                        {0.62f, 0.68f, 0.82f},
                        {0.50f, 0.56f, 0.68f},
                        {0.46f, 0.50f, 0.58f},
                        40.0f,
                        300.0f};

// The z flip turns the scene's left-handed axes (+z forward, +x right) into GL's eye space.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));

struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sees(glm::vec3 c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

float maxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

// A colour and depth framebuffer of our own, grown or shrunk to the frame asked for.
struct OwnFramebuffer {
    GLuint fbo = 0, colour = 0, depth = 0;
    glm::ivec2 size{0};
    bool sampled = false;  // the colour is a texture, to be drawn from

    void ensure(glm::ivec2 pixels, bool asTexture = false) {
        if (pixels == size && fbo && sampled == asTexture) return;
        if (fbo && sampled != asTexture) release();
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            if (asTexture)
                glGenTextures(1, &colour);
            else
                glGenRenderbuffers(1, &colour);
            glGenRenderbuffers(1, &depth);
        }
        sampled = asTexture;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (sampled) {
            glBindTexture(GL_TEXTURE_2D, colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.x, pixels.y, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        } else {
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.x, pixels.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      colour);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.x, pixels.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("renderer: the " + std::to_string(pixels.x) + "x" +
                       std::to_string(pixels.y) + " frame buffer is incomplete");
        size = pixels;
    }
    void release() {
        if (!fbo) return;
        glDeleteFramebuffers(1, &fbo);
        if (sampled)
            glDeleteTextures(1, &colour);
        else
            glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        fbo = 0;
        size = glm::ivec2(0);
    }
};

struct GlRenderer::Impl {
    struct ColliderMesh {
        const void* source = nullptr;
        size_t size = 0;
        int columns = 0, rows = 0;
        float spacing = 0, first = 0, last = 0;
        uint64_t version = 0;
        GlMesh mesh;
    };
    struct VehicleMeshes {
        GlMesh base, paint, glass, wheel;
    };
    // A draw waiting for its pass: opaque ones nearest first (the depth test then skips what they
    // hide), see-through ones farthest first.
    struct Pending {
        const GlMesh* mesh;
        const Material* material;
        glm::mat4 model;
        float distance;
    };

    SDL_Window* window = nullptr;
    std::filesystem::path assets;
    bool ready = false;
    std::string driver;
    glm::vec3 background = kDesert.horizon;  // behind frames without a camera
    MaterialLibrary materials;
    GlProgram lit, sky, stretch;
    GLuint skyVao = 0;
    std::array<GLuint, kMaterialTextureCount> textures{};
    // Painted on a worker from init on: the start-up screen draws no mesh and need not wait.
    std::future<std::array<std::vector<uint8_t>, kMaterialTextureCount>> painting;
    OwnFramebuffer own;       // frames of another size than the window's
    OwnFramebuffer backdrop;  // the scene behind a backdrop panel, at half resolution
    OwnFramebuffer smaller;   // the scene while frames take too long for its full size
    RenderScale scaleControl;
    std::optional<float> fixedScale;  // the player's choice; none follows the frame times
    bool fullNext = false;            // a screenshot's frame
    float drawnScale = 1;             // of the scene of the last frame drawn
    bool drewPart = false;            // the last frame was drawn only where its interface changed
    bool software = false;            // the driver rasterises on the CPU
    bool backdropShown = false;       // the last frame drawn had a backdrop panel up
    std::chrono::steady_clock::time_point lastRender{};
    glm::ivec2 size{0};       // of the last frame
    bool intoWindow = false;  // the last frame went straight into the window's back buffer
    // The window has a depth buffer and pixels that hold what is drawn: not an unmapped X
    // window, whose contents are undefined (an offscreen EGL surface is fine).
    bool windowTakesFrames = false;
    FrameCache<std::tuple<int, float, float, float>, GlMesh> primitives;
    FrameCache<const MeshRenderer*, ColliderMesh> colliders;
    FrameCache<std::tuple<int, float, float, float>, VehicleMeshes> vehicles;
    // The active scene of the last frame drawn, only compared: a new scene is built while the
    // one it replaces still stands, so the two never share an address.
    const Scene* drawnScene = nullptr;
    UiPainter ui;
    ParticleEffects effects;
    RenderQueue queue;
    RenderStats stats;
    uint64_t frame = 0;
    bool drewFrame = false;
    std::vector<Pending> opaque, blended;

    // The frame drawn last, for one that changes only some of its interface and on a software
    // rasteriser redraws just there: its digest and where each of its items and its ring lie.
    FrameDigest shown;
    std::vector<std::optional<ui::Rect>> shownItems;
    std::optional<ui::Rect> shownRing;
    // Whether the window's back buffer still holds the frame drawn last after it was presented;
    // found out once, by reading a frame back before and after its swap.
    enum class Keeps { Unknown, Yes, No } windowKeeps = Keeps::Unknown;
    std::vector<uint8_t> beforeSwap;

    GroundProbe ground;  // where blob shadows fall

    // What the scene is seen through, set once a frame by lookThroughCamera.
    EffectView view;

    bool init();
    // Draws the collected queue into the frame buffer and onto the window: all of it, or only
    // `part` (x, y, width, height) over the frame drawn last.
    void render(Runtime& runtime, glm::ivec2 pixels, std::optional<glm::ivec4> part = {});
    // The pixels of the window a frame must draw again when only some of its interface
    // changed; none when the whole frame must be drawn.
    std::optional<glm::ivec4> changedPart(glm::ivec2 pixels, float dt) const;
    // How long to wait after a frame before one whose interface alone changed: see
    // kChangedPixelsPerSecond.
    static std::chrono::steady_clock::duration interfacePace(const std::optional<glm::ivec4>& part,
                                                             glm::ivec2 pixels);
    bool fitsWindow(glm::ivec2 pixels) const;
    // Whether the frame collected last differs from the one drawn last in its interface alone
    // (a pulsing button in a still menu), on a software rasteriser.
    bool interfaceAloneChanged(glm::ivec2 pixels, float dt) const;
    // Whether the window kept the frame drawn last, so a part of it can be drawn over.
    bool windowKeptLastFrame(glm::ivec2 pixels);
    void remember();
    std::vector<uint8_t> readWindow(glm::ivec2 pixels) const;
    // The 3D scene, in the order of its steps below; the interface goes on top in render().
    void drawScene(Runtime& runtime, glm::ivec2 pixels);
    // The scene drawn into `into` at `reduced` pixels and stretched over the frame's `pixels`
    // of `target`, for the interface to go on top at full size.
    void drawSceneStretched(Runtime& runtime, glm::ivec2 pixels, glm::ivec2 reduced,
                            OwnFramebuffer& into, GLuint target, bool scissored);
    float nextScale() const;
    void clearFrame(const Environment& env, glm::ivec2 pixels);
    void lookThroughCamera(const Environment& env, glm::ivec2 pixels);
    void queueMeshes();
    void drawOpaqueMeshes(const Environment& env);
    void drawSky(const Environment& env);
    void drawShadows();
    void drawSeeThroughMeshes();
    void drawParticles(float dt);

    void uploadTextures();
    void setMaterial(const Material& m);
    void drawMesh(const GlMesh& mesh, const glm::mat4& model);
    void submit(const GlMesh& mesh, const Material& m, const glm::mat4& model);
    const GlMesh* primitive(const MeshRenderer& r);
    const GlMesh* collider(const MeshItem& item);
    const VehicleMeshes& vehicle(int model, glm::vec3 chassis);
};

bool GlRenderer::Impl::init() {
    if (!SDL_GL_GetCurrentContext()) {
        Log::error("renderer: no current OpenGL context; nothing will be drawn");
        return false;
    }
    if (epoxy_gl_version() < 33) {
        Log::error("renderer: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10) +
                   " is below the 3.3 this game needs; nothing will be drawn");
        return false;
    }
    if (const auto* name = glGetString(GL_RENDERER)) driver = reinterpret_cast<const char*>(name);
    software = driver.find("llvmpipe") != std::string::npos ||
               driver.find("softpipe") != std::string::npos ||
               driver.find("swrast") != std::string::npos;
    int depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    const char* video = SDL_GetCurrentVideoDriver();
    const bool hidden = SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN;
    const bool offscreen = video && std::string(video) == "offscreen";
    windowTakesFrames = depthBits >= 16 && (!hidden || offscreen);
    if (!lit.build("lit", kLitVertex, kLitFragment) ||
        !sky.build("sky", kSkyVertex, kSkyFragment) ||
        !stretch.build("stretch", kStretchVertex, kStretchFragment))
        return false;
    glGenVertexArrays(1, &skyVao);
    materials = MaterialLibrary::load(assets / "settings" / "materials.json");
    painting = std::async(std::launch::async, [] {
        std::array<std::vector<uint8_t>, kMaterialTextureCount> painted;
        for (size_t i = 1; i < painted.size(); ++i)
            painted[i] = ProceduralTextures::paint(static_cast<MaterialTexture>(i));
        return painted;
    });
    if (!ui.init(assets) || !effects.init()) return false;
    return true;
}

void GlRenderer::Impl::uploadTextures() {
    const auto painted = painting.get();
    GLint bound = 0;  // it comes in the middle of a pass: what that pass bound stays bound
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (size_t i = 1; i < textures.size(); ++i) {
        const auto& pixels = painted[i];
        // Nearest mip level, filtered within it: trilinear costs the software rasteriser a
        // second fetch per texel for little on these soft patterns. No anisotropic filtering:
        // on the software rasteriser it stalls whole frames.
        textures[i] = uploadTexture(ProceduralTextures::kSize, ProceduralTextures::kSize, 4,
                                    pixels.data(), {GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT});
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void GlRenderer::Impl::setMaterial(const Material& m) {
    if (painting.valid()) uploadTextures();
    glUniform4f(lit.uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    const auto t = static_cast<size_t>(m.texture);
    const bool textured = m.texture != MaterialTexture::None && t < textures.size() && textures[t];
    glUniform1i(lit.uniform("uTextured"), textured ? 1 : 0);
    if (textured) {
        glBindTexture(GL_TEXTURE_2D, textures[t]);
        const glm::vec2 scale = ProceduralTextures::tilesPerMetre(m.texture);
        glUniform2f(lit.uniform("uUvScale"), scale.x, scale.y);
    }
    glUniform1i(lit.uniform("uEmissive"), m.emissive ? 1 : 0);
    glUniform1f(lit.uniform("uShine"), m.texture == MaterialTexture::Metal  ? 0.45f
                                       : m.texture == MaterialTexture::Snow ? 0.12f
                                                                            : 0.04f);
}

void GlRenderer::Impl::drawMesh(const GlMesh& mesh, const glm::mat4& model) {
    glUniformMatrix4fv(lit.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(lit.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
    mesh.draw();
    ++stats.drawCalls;
    stats.triangles += mesh.triangles();
}

void GlRenderer::Impl::submit(const GlMesh& mesh, const Material& m, const glm::mat4& model) {
    if (mesh.empty()) return;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.centre(), 1.0f));
    (m.color.a < 0.999f ? blended : opaque)
        .push_back({&mesh, &m, model, glm::length(centre - view.cameraPosition)});
}

const GlMesh* GlRenderer::Impl::primitive(const MeshRenderer& r) {
    auto key = std::make_tuple(static_cast<int>(r.mesh), r.size.x, r.size.y, r.size.z);
    return &primitives.get(key, frame, [&] {
        auto mesh = std::make_unique<GlMesh>();
        mesh->upload(MeshBuilder::primitive(r.mesh, r.size));
        return mesh;
    });
}

const GlMesh* GlRenderer::Impl::collider(const MeshItem& item) {
    ColliderMesh& c =
        colliders.get(item.renderer, frame, [] { return std::make_unique<ColliderMesh>(); });
    // Rebuilt only when the renderer's list or the collider's shape changed.
    if (const auto* h = item.heightfield) {
        const float first = h->heights.empty() ? 0 : h->heights.front();
        const float last = h->heights.empty() ? 0 : h->heights.back();
        if (c.source != h->heights.data() || c.size != h->heights.size() ||
            c.columns != h->columns || c.rows != h->rows || c.spacing != h->spacing ||
            c.first != first || c.last != last || c.version != item.renderer->version() ||
            c.mesh.empty()) {
            c.source = h->heights.data();
            c.size = h->heights.size();
            c.columns = h->columns;
            c.rows = h->rows;
            c.spacing = h->spacing;
            c.first = first;
            c.last = last;
            c.version = item.renderer->version();
            c.mesh.upload(MeshBuilder::heightfield(h->columns, h->rows, h->spacing, h->heights));
        }
    } else if (const auto* t = item.triangles) {
        if (c.source != t->vertices.data() || c.size != t->vertices.size() + t->indices.size() ||
            c.columns != t->across || c.version != item.renderer->version() || c.mesh.empty()) {
            c.source = t->vertices.data();
            c.size = t->vertices.size() + t->indices.size();
            c.columns = t->across;
            c.version = item.renderer->version();
            c.mesh.upload(MeshBuilder::triangles(t->vertices, t->triangleIndices(), t->across));
        }
    } else {
        return nullptr;
    }
    return &c.mesh;
}

const GlRenderer::Impl::VehicleMeshes& GlRenderer::Impl::vehicle(int model, glm::vec3 chassis) {
    if (model < 0 || model >= VehicleModel::kModels) model = 0;
    return vehicles.get(std::make_tuple(model, chassis.x, chassis.y, chassis.z), frame, [&] {
        auto meshes = std::make_unique<VehicleMeshes>();
        const VehicleParts parts = VehicleModel::build(model, chassis);
        meshes->base.upload(parts.base);
        meshes->paint.upload(parts.paint);
        meshes->glass.upload(parts.glass);
        meshes->wheel.upload(parts.wheel);
        return meshes;
    });
}

void GlRenderer::Impl::drawSceneStretched(Runtime& runtime, glm::ivec2 pixels, glm::ivec2 reduced,
                                          OwnFramebuffer& into, GLuint target, bool scissored) {
    // The scissor box counts the frame's pixels, not the smaller scene's: drawn whole there.
    glDisable(GL_SCISSOR_TEST);
    into.ensure(reduced, true);
    glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
    drawScene(runtime, reduced);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, pixels.x, pixels.y);
    if (scissored) glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    stretch.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, into.colour);
    glUniform1i(stretch.uniform("uTex"), 0);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

float GlRenderer::Impl::nextScale() const {
    if (fullNext) return 1;
    if (fixedScale) return *fixedScale;
    return software ? scaleControl.scale() : 1;
}

void GlRenderer::Impl::drawScene(Runtime& runtime, glm::ivec2 pixels) {
    const Environment& env = queue.snow ? kSnow : kDesert;
    clearFrame(env, pixels);
    const float dt = runtime.time().deltaTime();
    if (!queue.camera) {
        effects.update({}, false, dt);  // what is in the air falls on unseen
        return;
    }
    lookThroughCamera(env, pixels);
    queueMeshes();
    drawOpaqueMeshes(env);
    drawSky(env);
    drawShadows();
    drawSeeThroughMeshes();
    drawParticles(dt);
}

void GlRenderer::Impl::clearFrame(const Environment& env, glm::ivec2 pixels) {
    glViewport(0, 0, pixels.x, pixels.y);
    glDepthMask(GL_TRUE);
    const glm::vec3 clear = queue.camera ? env.horizon : background;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Impl::lookThroughCamera(const Environment& env, glm::ivec2 pixels) {
    const Camera& cam = *queue.camera;
    const float aspect = static_cast<float>(pixels.x) / static_cast<float>(std::max(pixels.y, 1));
    const float nearClip = std::max(cam.nearClip, 0.01f);
    const float farClip = std::max(cam.farClip, nearClip + 1.0f);
    const glm::mat4 projection = glm::perspective(
        glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f)), aspect, nearClip, farClip);
    view.viewProjection = projection * (kFlipZ * glm::inverse(queue.cameraWorld));
    view.cameraPosition = glm::vec3(queue.cameraWorld[3]);
    view.cameraRight = glm::normalize(glm::vec3(queue.cameraWorld[0]));
    view.cameraUp = glm::normalize(glm::vec3(queue.cameraWorld[1]));
    view.fogColor = env.horizon;
    view.fogEnd = std::min(env.fogEnd, farClip);
    view.fogStart = std::min(env.fogStart, view.fogEnd * 0.5f);
}

// Every visible mesh's draws, split into the opaque and the see-through pass.
void GlRenderer::Impl::queueMeshes() {
    const Frustum frustum(view.viewProjection);
    opaque.clear();
    blended.clear();
    auto slot = [&](const MeshRenderer& r, size_t i) -> const Material& {
        const auto& list = r.materials();
        if (list.empty()) return MaterialLibrary::fallback();
        return materials.get(list[std::min(i, list.size() - 1)]);
    };
    // A vehicle's windows and tyres are their own slots only when the list names them.
    auto ownSlot = [&](const MeshRenderer& r, size_t i, const char* otherwise) -> const Material& {
        const auto& list = r.materials();
        return materials.get(i < list.size() ? list[i] : otherwise);
    };
    for (const MeshItem& item : queue.meshes) {
        const MeshRenderer& r = *item.renderer;
        if (item.isVehicle()) {
            const VehicleMeshes& v = vehicle(r.model, r.size);
            const glm::vec3 c(item.world[3]);
            if (!frustum.sees(c, glm::length(r.size) * maxScale(item.world))) continue;
            submit(v.base, slot(r, 0), item.world);
            submit(v.paint, slot(r, 1), item.world);
            submit(v.glass, ownSlot(r, 2, "glass"), item.world);
            const Material& tyre = ownSlot(r, 3, "tyre");
            for (int w = 0; w < VehicleModel::kWheels; ++w)
                submit(v.wheel, tyre, item.wheelMatrix(w));
            continue;
        }
        const GlMesh* mesh = r.mesh == MeshKind::Collider ? collider(item) : primitive(r);
        if (!mesh || mesh->empty()) continue;
        const glm::vec3 centre = glm::vec3(item.world * glm::vec4(mesh->centre(), 1.0f));
        if (!frustum.sees(centre, mesh->radius() * maxScale(item.world))) continue;
        submit(*mesh, slot(r, 0), item.world);
    }
}

// Lit and fogged, nearest first: the depth test then skips what they hide.
void GlRenderer::Impl::drawOpaqueMeshes(const Environment& env) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the z flip mirrors the winding
    lit.use();
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(lit.uniform("uTex"), 0);
    glUniformMatrix4fv(lit.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(lit.uniform("uSunDir"), 1, glm::value_ptr(env.sunDirection));
    glUniform3fv(lit.uniform("uSunColor"), 1, glm::value_ptr(env.sunColor));
    glUniform3fv(lit.uniform("uSkyAmbient"), 1, glm::value_ptr(env.skyAmbient));
    glUniform3fv(lit.uniform("uGroundAmbient"), 1, glm::value_ptr(env.groundAmbient));
    glUniform3fv(lit.uniform("uFogColor"), 1, glm::value_ptr(env.horizon));
    glUniform2f(lit.uniform("uFog"), view.fogStart, view.fogEnd);
    glUniform3fv(lit.uniform("uCamPos"), 1, glm::value_ptr(view.cameraPosition));

    std::sort(opaque.begin(), opaque.end(),
              [](const Pending& a, const Pending& b) { return a.distance < b.distance; });
    const Material* current = nullptr;
    for (const Pending& p : opaque) {
        if (p.material != current) setMaterial(*p.material);
        current = p.material;
        drawMesh(*p.mesh, p.model);
    }
}

// After the opaque meshes, so only the pixels they left empty are shaded.
void GlRenderer::Impl::drawSky(const Environment& env) {
    sky.use();
    glUniformMatrix4fv(sky.uniform("uInvViewProj"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(view.viewProjection)));
    glUniform3fv(sky.uniform("uCamPos"), 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(sky.uniform("uZenith"), 1, glm::value_ptr(env.zenith));
    glUniform3fv(sky.uniform("uHorizon"), 1, glm::value_ptr(env.horizon));
    glUniform3fv(sky.uniform("uGround"), 1, glm::value_ptr(env.ground));
    glUniform3fv(sky.uniform("uSunDir"), 1, glm::value_ptr(env.sunDirection));
    glUniform3fv(sky.uniform("uSunColor"), 1, glm::value_ptr(env.sunColor));
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    stats.triangles += 1;
    glDepthMask(GL_TRUE);
}

void GlRenderer::Impl::drawShadows() {
    const RenderStats s = effects.drawShadows(queue.shadowBlobs(ground), view);
    stats.drawCalls += s.drawCalls;
    stats.triangles += s.triangles;
}

// Farthest first, over the shadows, without writing depth.
void GlRenderer::Impl::drawSeeThroughMeshes() {
    if (!blended.empty()) {
        std::sort(blended.begin(), blended.end(),
                  [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
        lit.use();
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);
        for (const Pending& b : blended) {
            setMaterial(*b.material);
            drawMesh(*b.mesh, b.model);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
}

// Bursts, the sparks still in the air and falling snow, moved on by the game's clock.
void GlRenderer::Impl::drawParticles(float dt) {
    effects.update(queue.effects, queue.snow, dt);
    const RenderStats s = effects.drawParticles(view);
    stats.drawCalls += s.drawCalls;
    stats.triangles += s.triangles;
}

GlRenderer::GlRenderer(SDL_Window* window, std::filesystem::path assets)
    : impl_(std::make_unique<Impl>()) {
    impl_->window = window;
    impl_->assets = std::move(assets);
    impl_->ready = impl_->init();
}

GlRenderer::~GlRenderer() {
    impl_->own.release();
    impl_->backdrop.release();
    impl_->smaller.release();
    for (GLuint t : impl_->textures)
        if (t) glDeleteTextures(1, &t);
    if (impl_->skyVao) glDeleteVertexArrays(1, &impl_->skyVao);
}

bool GlRenderer::ready() const {
    return impl_->ready;
}

std::string GlRenderer::driverName() const {
    return impl_->driver;
}

void GlRenderer::draw(Runtime& runtime, glm::ivec2 pixels) {
    Impl& d = *impl_;
    if (!d.ready) return;
    if (pixels.x <= 0 || pixels.y <= 0) {
        d.drewFrame = false;  // a minimised window: nothing to shoot either
        return;
    }
    d.queue.collect(runtime, pixels);
    d.queue.digest();  // what the next drawIfChanged compares with
    d.render(runtime, pixels);
}

void GlRenderer::setBackground(Color colour) {
    impl_->background = {colour.r, colour.g, colour.b};
}

void GlRenderer::setGroundProbe(GroundProbe probe) {
    impl_->ground = std::move(probe);
}

void GlRenderer::frameTook(float ms) {
    Impl& d = *impl_;
    // A frame drawn in part says nothing of what a whole one costs.
    if (!d.software || d.fixedScale || d.drewPart) return;
    const float before = d.scaleControl.scale();
    if (const float now = d.scaleControl.frameTook(ms); now != before)
        Log::info("renderer: the scene is drawn at " + std::to_string(std::lround(now * 100)) +
                  "% of the frame's width and height");
}

void GlRenderer::drawNextInFull() {
    impl_->fullNext = true;
}

void GlRenderer::setSceneScale(std::optional<float> fixed) {
    impl_->fixedScale = fixed
                            ? std::optional(std::clamp(*fixed, RenderScale::Tuning{}.lowest, 1.0f))
                            : std::nullopt;
}

float GlRenderer::sceneScale() const {
    return impl_->nextScale();
}

bool GlRenderer::drawIfChanged(Runtime& runtime, glm::ivec2 pixels) {
    Impl& d = *impl_;
    if (!d.ready || pixels.x <= 0 || pixels.y <= 0) return false;
    d.queue.collect(runtime, pixels);
    d.queue.digest();
    const float dt = runtime.time().deltaTime();
    // Sparks outlive the effect that threw them.
    const bool sparksFly = dt > 0 && d.effects.liveParticles() > 0;
    if (d.drewFrame && !sparksFly && !d.queue.movesOnItsOwn(dt) &&
        d.queue.lastDigest() == d.shown) {
        // A frame with time to spare readies what a later one would otherwise wait for.
        d.ui.takeFontIfBaked();
        return false;
    }
    // Behind a backdrop panel a software rasteriser draws at most 15 frames a second; the
    // frame that brings the panel up is drawn at once.
    if (d.drewFrame && d.software && d.queue.backdrop && d.backdropShown &&
        std::chrono::steady_clock::now() - d.lastRender < std::chrono::milliseconds(66))
        return false;
    const std::optional<glm::ivec4> part = d.changedPart(pixels, dt);
    if (d.interfaceAloneChanged(pixels, dt) &&
        std::chrono::steady_clock::now() - d.lastRender < d.interfacePace(part, pixels))
        return false;
    d.render(runtime, pixels, part);
    return true;
}

std::chrono::steady_clock::duration GlRenderer::Impl::interfacePace(
    const std::optional<glm::ivec4>& part, glm::ivec2 pixels) {
    const double changed =
        part ? static_cast<double>(part->z) * part->w : static_cast<double>(pixels.x) * pixels.y;
    const double seconds = std::clamp(changed / kChangedPixelsPerSecond, 1.0 / kMostInterfaceFrames,
                                      1.0 / kFewestInterfaceFrames);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

bool GlRenderer::Impl::fitsWindow(glm::ivec2 pixels) const {
    glm::ivec2 drawable{0};
    SDL_GL_GetDrawableSize(window, &drawable.x, &drawable.y);
    return windowTakesFrames && pixels == drawable;
}

bool GlRenderer::Impl::interfaceAloneChanged(glm::ivec2 pixels, float dt) const {
    const FrameDigest& now = queue.lastDigest();
    return software && drewFrame && size == pixels && nextScale() == drawnScale &&
           !queue.backdrop && !queue.snow && queue.effects.empty() &&
           !(dt > 0 && effects.liveParticles() > 0) && now.scene == shown.scene &&
           now.interface.size() == shown.interface.size() &&
           shownItems.size() == now.interface.size();
}

std::optional<glm::ivec4> GlRenderer::Impl::changedPart(glm::ivec2 pixels, float dt) const {
    if (windowKeeps == Keeps::No || !fitsWindow(pixels) || !interfaceAloneChanged(pixels, dt))
        return std::nullopt;
    const FrameDigest& now = queue.lastDigest();
    std::optional<ui::Rect> changed;
    auto add = [&](const std::optional<ui::Rect>& r) {
        if (!r) return;
        changed =
            changed ? ui::Rect{glm::min(changed->min, r->min), glm::max(changed->max, r->max)} : *r;
    };
    for (size_t i = 0; i < now.interface.size(); ++i) {
        if (now.interface[i] == shown.interface[i]) continue;
        add(shownItems[i]);
        add(ui.bounds(queue.interface[i]));
    }
    if (now.focusRing != shown.focusRing) {
        add(shownRing);
        if (queue.focusRing) add(UiPainter::bounds(*queue.focusRing));
    }
    if (!changed) return std::nullopt;
    // A pixel of slack round it for edges that blend into their neighbours.
    const glm::ivec2 from = glm::max(glm::ivec2(glm::floor(changed->min)) - 1, glm::ivec2(0));
    const glm::ivec2 to = glm::min(glm::ivec2(glm::ceil(changed->max)) + 1, pixels);
    const glm::ivec2 extent = to - from;
    // Most of the frame changed: drawing all of it costs no more.
    if (extent.x <= 0 || extent.y <= 0 || 2 * extent.x * extent.y > pixels.x * pixels.y)
        return std::nullopt;
    return glm::ivec4(from, extent);
}

std::vector<uint8_t> GlRenderer::Impl::readWindow(glm::ivec2 pixels) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(pixels.x) * static_cast<size_t>(pixels.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.x, pixels.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

bool GlRenderer::Impl::windowKeptLastFrame(glm::ivec2 pixels) {
    if (windowKeeps != Keeps::Unknown) return windowKeeps == Keeps::Yes;
    if (beforeSwap.empty()) return false;  // read after this frame is drawn
    // A swap that hands back an older buffer shows the frame before: that differs from the
    // last one, which changed its interface.
    windowKeeps = readWindow(pixels) == beforeSwap ? Keeps::Yes : Keeps::No;
    std::vector<uint8_t>().swap(beforeSwap);  // a whole frame's bytes, needed once
    Log::info(std::string("renderer: the window ") +
              (windowKeeps == Keeps::Yes ? "keeps" : "does not keep") +
              " its frame after a swap; a menu whose interface alone moves " +
              (windowKeeps == Keeps::Yes ? "redraws only what changed" : "is drawn whole"));
    return windowKeeps == Keeps::Yes;
}

void GlRenderer::Impl::remember() {
    shown = queue.lastDigest();
    shownItems.clear();
    shownRing.reset();
    if (!software) return;  // only a software rasteriser draws parts of frames
    shownItems.reserve(queue.interface.size());
    for (const UiItem& item : queue.interface) shownItems.push_back(ui.bounds(item));
    if (queue.focusRing) shownRing = UiPainter::bounds(*queue.focusRing);
}

void GlRenderer::Impl::render(Runtime& runtime, glm::ivec2 pixels, std::optional<glm::ivec4> part) {
    ++frame;
    stats = {};
    // Straight into the window when the frame is its size: a copy of every frame through a
    // framebuffer of our own costs the software rasteriser most of a core.
    intoWindow = fitsWindow(pixels);
    if (!intoWindow) own.ensure(pixels);
    // The first frame that could be drawn in part is drawn whole and read back, to learn
    // whether the next one finds it still there.
    const bool probe = part && windowKeeps == Keeps::Unknown && beforeSwap.empty();
    if (part && !windowKeptLastFrame(pixels)) part.reset();
    if (!probe) std::vector<uint8_t>().swap(beforeSwap);
    if (part) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(part->x, part->y, part->z, part->w);
    }
    size = pixels;
    lastRender = std::chrono::steady_clock::now();
    const GLuint target = intoWindow ? 0 : own.fbo;
    backdropShown = queue.backdrop;
    const float scale = nextScale();
    fullNext = false;
    drewPart = part.has_value();
    // Without a camera the scene is a clear: drawn whole, it needs no framebuffer of its own.
    if (software && queue.backdrop && queue.camera) {
        smaller.release();
        drawnScale = 0.5f;
        drawSceneStretched(runtime, pixels, glm::max(pixels / 2, glm::ivec2(1)), backdrop, target,
                           part.has_value());
    } else if (scale < 1 && queue.camera) {
        backdrop.release();
        drawnScale = scale;
        const glm::ivec2 reduced =
            glm::max(glm::ivec2(glm::round(glm::vec2(pixels) * scale)), glm::ivec2(1));
        drawSceneStretched(runtime, pixels, reduced, smaller, target, part.has_value());
    } else {
        backdrop.release();
        smaller.release();
        drawnScale = 1;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        drawScene(runtime, pixels);
    }
    const RenderStats interface = ui.draw(queue.interface, queue.focusRing, pixels);
    stats.drawCalls += interface.drawCalls;
    stats.triangles += interface.triangles;

    // The first frame of a new scene keeps only what it used; within a scene, the meshes of
    // renderers gone for a while are let go.
    if (Scene* scene = &runtime.activeScene(); scene != drawnScene) {
        drawnScene = scene;
        scaleControl.reset();  // a menu after a level need not start blurred
        primitives.dropUnusedSince(frame);
        colliders.dropUnusedSince(frame);
        vehicles.dropUnusedSince(frame);
        ui.dropUnusedSprites();
        // The old scene's objects and the driver's copies of its textures and meshes are freed
        // by now: hand the heap's free pages back rather than carry them into the new scene.
        malloc_trim(0);
    } else if (frame % 300 == 0) {
        colliders.dropUnusedSince(frame - 300);
    }

    if (!intoWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, own.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, pixels.x, pixels.y, 0, 0, pixels.x, pixels.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDisable(GL_SCISSOR_TEST);
    stats.pixels = part ? static_cast<uint64_t>(part->z) * static_cast<uint64_t>(part->w)
                        : static_cast<uint64_t>(pixels.x) * static_cast<uint64_t>(pixels.y);
    if (probe) beforeSwap = readWindow(pixels);
    remember();
    drewFrame = true;
}

std::string GlRenderer::screenshot(const std::filesystem::path& file) {
    Impl& d = *impl_;
    if (!d.ready) return "the renderer has no OpenGL context: no screenshot";
    if (!d.drewFrame) return "no frame has been drawn yet: no screenshot";
    const int w = d.size.x, h = d.size.y;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.intoWindow ? 0 : d.own.fbo);
    if (d.intoWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows run bottom up, PNG's top down.
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), w, h, 3, pixels.data(), static_cast<int>(row)))
        return file.string() + ": cannot write the screenshot";
    return "";
}

RenderStats GlRenderer::lastFrame() const {
    return impl_->stats;
}

GlRenderer::Holdings GlRenderer::holdings() const {
    const Impl& d = *impl_;
    return {d.ui.spriteCount(), d.primitives.size() + d.colliders.size() + d.vehicles.size()};
}

}  // namespace platform::render::gl
