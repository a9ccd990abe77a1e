#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "GroundProbe.h"
#include "ParticleEffect.h"
#include "Renderer.h"
#include "platform/runtime/Color.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Runtime;
class SceneObject;
class WheelPoses;
}  // namespace platform
namespace platform::physics {
class HeightfieldCollider;
class MeshCollider;
}  // namespace platform::physics
namespace platform::ui {
class Graphic;
class Canvas;
}  // namespace platform::ui

namespace platform::render {

class Camera;
class MeshRenderer;

// One visible MeshRenderer and where it stands.
struct MeshItem {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 world{1.0f};
    const WheelPoses* wheels = nullptr;                         // a car's: drawn as a vehicle model
    const physics::HeightfieldCollider* heightfield = nullptr;  // mesh "collider" sources
    const physics::MeshCollider* triangles = nullptr;
    float shadowMargin = 0;  // its BlobShadow's, when it casts one

    // Drawn as a vehicle model: a car (it has wheel poses), or the Vehicle kind standing still.
    bool isVehicle() const;
    // Where a vehicle's wheel `wheel` is drawn: its published pose, else at rest on `world`.
    glm::mat4 wheelMatrix(int wheel) const;
};

// One visible UI graphic, ready to draw: its rect in frame pixels (origin bottom left), its
// colour with canvas-group alpha and widget tint applied, and how many pixels a canvas unit is.
struct UiItem {
    const ui::Graphic* graphic = nullptr;
    ui::Rect rect;
    Color color;
    float unitPixels = 1.0f;
};

// The keyboard focus, drawn as a ring round the focused widget over the whole interface: its
// rect in frame pixels and how many pixels a canvas unit is. Two rings, a bright one inside a
// dark one, so it shows on sand and on snow.
struct FocusRing {
    ui::Rect rect;
    float unitPixels = 1.0f;
    static constexpr RenderStats kCost{2, 16};  // draw calls and triangles
};

// A particle effect that is playing this frame.
struct EffectItem {
    ParticleKind kind = ParticleKind::Confetti;
    const ParticleEffect* effect = nullptr;
    glm::vec3 position{0.0f};
};

// A soft dark disc laid on the ground under a BlobShadow's mesh.
struct ShadowBlob {
    glm::vec3 centre{0.0f}, normal{0, 1, 0}, forward{0, 0, 1};
    glm::vec2 halfSize{1.0f};
    float strength = 0.5f;
};

// A collected frame in digests: its scene (camera, meshes, weather, effects, frame size), each
// interface item in draw order, and the focus ring. Two frames whose scene and item count agree
// differ only where their differing items (or rings) stand.
struct FrameDigest {
    uint64_t scene = 0;
    std::vector<uint64_t> interface;
    std::optional<uint64_t> focusRing;
    bool operator==(const FrameDigest&) const = default;
};

// What one frame draws, gathered from the scene in draw order. Both renderers read it, so their
// counts agree on what is visible.
class RenderQueue {
public:
    void collect(Runtime& runtime, glm::ivec2 pixels);

    // The blob shadows of the frame collected last, on the ground `ground` finds below each
    // caster; without a probe, at the caster's own feet (its wheels, or its mesh's bottom).
    std::vector<ShadowBlob> shadowBlobs(const GroundProbe& ground) const;

    // Takes a digest of the frame just collected, to compare with the one digested before it.
    // Only the window's renderer needs one, so headless frames do not pay for it.
    void digest();
    // The next digest matches nothing: a frame was drawn without one.
    void forgetDigest() { digested_ = false; }
    // Whether the frame digested last would come out exactly as the one digested before it:
    // nothing it draws moved or changed, and no effect or falling snow moves on by itself
    // (they stand still while the game's clock does). A static menu or a paused game is then
    // not drawn again, which on a software rasteriser is most of the machine.
    bool sameAsBefore(float deltaTime) const { return sameAsBefore_ && !movesOnItsOwn(deltaTime); }
    // Falling snow and effects move on while the game's clock does.
    bool movesOnItsOwn(float deltaTime) const {
        return (snow || !effects.empty()) && deltaTime > 0.0f;
    }

    // Draw calls and triangles of the scene's meshes and the interface, one call per mesh slot
    // group and per graphic; the sky, shadows and effects are the GL renderer's own extras.
    RenderStats count() const;

    const Camera* camera = nullptr;
    glm::mat4 cameraWorld{1.0f};
    bool snow = false;      // an active Weather says snow
    bool backdrop = false;  // an active BackdropPanel stands in front of the scene
    std::vector<MeshItem> meshes;
    std::vector<size_t> shadowCasters;  // indexes into meshes of objects with a BlobShadow
    std::vector<EffectItem> effects;
    std::vector<UiItem> interface;
    std::optional<FocusRing> focusRing;  // while the keyboard focus shows

    // Glyphs a text draws (every code point but spaces and line breaks), two triangles each.
    static size_t visibleGlyphs(const std::string& text);
    static uint64_t meshTriangles(const MeshItem& item);

    // The digest taken last (see digest()).
    const FrameDigest& lastDigest() const { return digest_; }

private:
    void collectInterface(Runtime& runtime, glm::ivec2 pixels);
    // A digest of every value the renderers read from the collected frame.
    FrameDigest frameDigest() const;

    glm::ivec2 pixels_{0};  // of the frame collected last
    FrameDigest digest_;
    bool digested_ = false;
    bool sameAsBefore_ = false;
};

}  // namespace platform::render
