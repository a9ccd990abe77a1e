/*
 * Turns the live scene into flat lists of meshes, shadow casters, effects and interface graphics,
 * then derives counts, shadows and digests from them. collect() has to run first: it refills the
 * lists, whose items keep raw pointers into the scene and so hold only while those objects live.
 * digest() hashes the collected frame and compares it with the one before, which sameAsBefore()
 * then reports. count() and shadowBlobs() read the same lists and leave the digest alone.
 */
#include "RenderQueue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include <glm/gtc/matrix_transform.hpp>

#include "BlobShadow.h"
#include "Camera.h"
#include "MeshBuilder.h"
#include "MeshRenderer.h"
#include "VehicleModel.h"
#include "Weather.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/WheelPoses.h"
#include "platform/ui/BackdropPanel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"

namespace platform::render {

namespace {

// How an inert widget's graphic is drawn: greyed and half see-through.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
// How a widget's graphic is drawn while a finger or the mouse holds it down.
constexpr Color kPressedTint{0.72f, 0.72f, 0.72f, 1.0f};

// Alpha is multiplied too: a graphic at alpha 0.8 under kDisabledTint ends at 0.4.
void tint(Color& c, const Color& by) {
    c.r *= by.r;
    c.g *= by.g;
    c.b *= by.b;
    c.a *= by.a;
}

// Looks only at the handlers on this very object, so a graphic on a child of a held widget keeps
// its colour. The early return spares the casts while no pointer is down.
bool held(const SceneObject& o, const ui::EventSystem* events) {
    if (!events || !events->anyPointerDown()) return false;
    for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component& c = o.component(i);
        if (dynamic_cast<const ui::PointerHandler*>(&c) && events->isHeld(c)) return true;
    }
    return false;
}

// A frame's digest over the bytes of plain values, eight at a time: not a secure hash.
class Digest {
public:
    template <typename T>
    void add(const T& value) {
        // The bytes are hashed as they lie, so pass types without padding, whose stray bytes could
        // differ between equal values. For the same reason 0.0 and -0.0 hash apart, and a pointer
        // counts as its address.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&value, sizeof value);
    }
    void add(const std::string& text) {
        add(text.size());
        bytes(text.data(), text.size());
    }
    uint64_t value() const { return h_; }

private:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            mix(word);
        }
        // At most 7 bytes are left. On a little-endian machine they replace the low bytes of n and
        // the rest stay zero; the count goes into the top byte. The three bytes 01 02 03 give
        // 0x0300000000030201, which keeps trailing zero bytes from vanishing.
        uint64_t tail = n;
        std::memcpy(&tail, p, n);
        mix(tail ^ (static_cast<uint64_t>(n) << 56));
    }
    // The multiplier is odd, so two different states stay different after the same word. The shift
    // then brings high bits down, which multiplication alone cannot do.
    void mix(uint64_t word) {
        h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 14695981039346656037ull;
};

// Whether the object has an enabled component of type T.
template <class T>
const T* enabledOn(const SceneObject& o) {
    const T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

bool MeshItem::isVehicle() const {
    // Wheel poses outrank the mesh kind: a Box renderer on an object with WheelPoses is a vehicle
    // too.
    return wheels || renderer->mesh == MeshKind::Vehicle;
}

glm::mat4 MeshItem::wheelMatrix(int wheel) const {
    // A published pose is used without `world`, so it must already be in world space, while the
    // resting wheel is relative to the vehicle. `wheel` indexes the poses directly; callers here
    // pass 0 to kWheels - 1.
    if (wheels && wheels->poses) {
        const WheelPose& pose = (*wheels->poses)[static_cast<size_t>(wheel)];
        return glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
    }
    return world * VehicleModel::restingWheel(wheels ? wheels->chassis : renderer->size, wheel);
}

void RenderQueue::collect(Runtime& runtime, glm::ivec2 pixels) {
    camera = Camera::main();
    cameraWorld = camera ? camera->object().transform().worldMatrix() : glm::mat4(1.0f);
    // The visit below only sets these flags and appends to the lists, so whatever is not reset
    // here would carry over from the last frame.
    snow = false;
    backdrop = false;
    meshes.clear();
    shadowCasters.clear();
    effects.clear();
    runtime.visitLive([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        if (const auto* w = enabledOn<Weather>(o); w && w->kind == WeatherKind::Snow) snow = true;
        if (o.getComponent<ui::BackdropPanel>()) backdrop = true;
        if (const auto* e = enabledOn<ParticleEffect>(o))
            effects.push_back({e->kind, e, o.transform().position()});
        auto* r = o.getComponent<MeshRenderer>();
        if (r && r->enabled()) {
            MeshItem item{r, o.transform().worldMatrix()};
            if (const auto* wheels = o.getComponent<WheelPoses>()) {
                item.wheels = wheels;
            } else if (r->mesh == MeshKind::Collider) {
                // A heightfield wins when the object has both colliders. With neither, the item
                // stays in the list and meshTriangles() gives it 0.
                item.heightfield = o.getComponent<physics::HeightfieldCollider>();
                if (!item.heightfield) item.triangles = o.getComponent<physics::MeshCollider>();
            }
            if (const auto* shadow = enabledOn<BlobShadow>(o)) {
                item.shadowMargin = std::max(shadow->margin, 0.0f);
                // Must come before the push_back below: the present size is the index this item is
                // about to get.
                shadowCasters.push_back(meshes.size());
            }
            meshes.push_back(item);
        }
        return true;
    });
    collectInterface(runtime, pixels);
    pixels_ = pixels;
}

std::vector<ShadowBlob> RenderQueue::shadowBlobs(const GroundProbe& ground) const {
    std::vector<ShadowBlob> blobs;
    for (size_t index : shadowCasters) {
        const MeshItem& item = meshes[index];
        const glm::vec3 position(item.world[3]);
        const glm::vec3 up = glm::normalize(glm::vec3(item.world[1]));
        glm::vec3 forward = glm::vec3(item.world[2]);
        forward.y = 0;
        // A caster pointing straight up or down has almost no forward left once flattened, and
        // normalizing it would divide by nearly zero, so the world's z axis stands in.
        if (glm::length(forward) < 1e-3f) forward = {0, 0, 1};
        const glm::vec3 half = item.renderer->size * 0.5f;
        ShadowBlob blob;
        blob.forward = glm::normalize(forward);
        // A mesh 2 wide and 4 long with a margin of 0.1 gives half sizes of 1.6 and 3.1.
        blob.halfSize = glm::vec2(half.x, half.z) * 1.5f + item.shadowMargin;
        // Under a car the ground is where its wheels are; in the world, where the probe finds it.
        float feet = position.y - half.y;
        if (item.isVehicle())
            for (int w = 0; w < VehicleModel::kWheels; ++w)
                feet =
                    std::min(feet, glm::vec3(item.wheelMatrix(w)[3]).y - WheelPoses::kWheelRadius);
        float height = position.y - feet;
        if (ground) {
            // Starts 0.05 beyond the mesh's bottom along its own up axis, so that a tilted caster
            // is probed from its underside.
            const glm::vec3 from = position - up * (half.y + 0.05f);
            if (auto hit = ground(from, 12.0f)) {
                blob.centre = hit->point;
                blob.normal = hit->normal;
                // Adds back the half height by which the start was lowered, so the height counts
                // from the caster's centre again, as it does without a probe.
                height = hit->distance + half.y;
            } else {
                continue;  // nothing below: over a drop
            }
        } else {
            blob.centre = {position.x, feet, position.z};
        }
        // Full strength of 0.7 up to a height of 1, 0.35 at 5 and nothing from 9 on, where the
        // blob is dropped.
        blob.strength = 0.7f * std::clamp(1.0f - (height - 1.0f) / 8.0f, 0.0f, 1.0f);
        if (blob.strength > 0.01f) blobs.push_back(blob);
    }
    return blobs;
}

// Call it once per collected frame: a second call would compare the frame with itself and report
// no change. The comparison has to precede the move, which empties `d`.
void RenderQueue::digest() {
    FrameDigest d = frameDigest();
    sameAsBefore_ = digested_ && d == digest_;
    digest_ = std::move(d);
    digested_ = true;
}

void RenderQueue::collectInterface(Runtime& runtime, glm::ivec2 pixels) {
    interface.clear();
    // The UI lays out for the screen size the app announced; a frame of another size (a
    // screenshot, a resized window) is the same layout stretched.
    const glm::vec2 screen = ui::UiSettings::screenSize();
    // Each axis has its own factor: a 1600 by 900 frame of an 800 by 900 screen doubles x and
    // leaves y alone.
    const glm::vec2 toPixels = glm::vec2(pixels) / screen;
    const ui::EventSystem* events = ui::EventSystem::current();
    for (ui::Canvas* canvas : ui::Canvas::liveCanvases(runtime)) {
        canvas->object().visit([&](const SceneObject& o) {
            if (o.isDestroyed() || !o.activeInHierarchy()) return false;
            for (size_t i = 0; i < o.componentCount(); ++i) {
                auto* g = dynamic_cast<const ui::Graphic*>(&o.component(i));
                if (!g || !g->enabled() || g->isDestroyed()) continue;
                const auto placement = ui::RectTransform::placementOf(o);
                const ui::Rect px = placement.screenRect();
                // One number cannot hold two stretches, so the unit size follows the vertical one:
                // canvas scale 2, object scale 1 and toPixels.y 1.5 make 3 pixels per unit.
                UiItem item{g,
                            {px.min * toPixels, px.max * toPixels},
                            g->color,
                            placement.canvasScale * placement.toCanvas.scale.y * toPixels.y};
                // Replaces the alpha copied from the graphic's colour, so it must come before the
                // tints, which multiply it.
                item.color.a = g->effectiveAlpha();
                const auto* widget = o.getComponent<ui::Selectable>();
                // A widget that cannot be used is greyed even while held; the two tints never
                // combine.
                if (widget && !widget->isInteractable())
                    tint(item.color, kDisabledTint);
                else if (held(o, events))
                    tint(item.color, kPressedTint);
                // Fully transparent graphics are left out here, so they cost neither a draw call
                // nor a digest entry.
                if (item.color.a > 0.0f) interface.push_back(item);
            }
            return true;
        });
    }
    focusRing.reset();
    if (ui::EventSystem* ui = ui::EventSystem::current())
        if (const ui::Selectable* widget = ui->focus().focused()) {
            const auto placement = ui::RectTransform::placementOf(widget->object());
            const ui::Rect px = placement.screenRect();
            focusRing = FocusRing{{px.min * toPixels, px.max * toPixels},
                                  placement.canvasScale * placement.toCanvas.scale.y * toPixels.y};
        }
}

// A value that a renderer starts to read has to be added here as well; otherwise a change in it
// alone passes for an unchanged frame.
FrameDigest RenderQueue::frameDigest() const {
    FrameDigest f;
    Digest d;
    d.add(pixels_);
    d.add(camera);
    d.add(cameraWorld);
    if (camera) {
        d.add(camera->fieldOfView);
        d.add(camera->nearClip);
        d.add(camera->farClip);
    }
    d.add(snow);
    d.add(backdrop);
    for (const MeshItem& m : meshes) {
        const MeshRenderer& r = *m.renderer;
        d.add(m.renderer);
        d.add(m.world);
        d.add(r.mesh);
        d.add(r.size);
        d.add(r.model);
        d.add(r.castShadow);
        for (const std::string& material : r.materials()) d.add(material);
        if (const auto* h = m.heightfield) {  // what the GL renderer rebuilds the terrain on
            // The samples are represented by their address and count, which costs the same for any
            // terrain size. Values overwritten in place leave the digest as it was.
            d.add(h->heights.data());
            d.add(h->heights.size());
            d.add(h->columns);
            d.add(h->rows);
            d.add(h->spacing);
        }
        if (const auto* t = m.triangles) {
            d.add(t->vertices.data());
            d.add(t->vertices.size());
            d.add(t->indices.size());
        }
        if (m.wheels)  // a standing vehicle's wheels follow from its world and size
            for (int w = 0; w < VehicleModel::kWheels; ++w) d.add(m.wheelMatrix(w));
    }
    for (size_t caster : shadowCasters) d.add(caster);
    // The count is enough while the clock runs, since any effect then makes sameAsBefore() false
    // by itself.
    d.add(effects.size());
    f.scene = d.value();
    f.interface.reserve(interface.size());
    for (const UiItem& u : interface) {
        // A fresh digest per item keeps a change in one from altering the values of those after
        // it.
        Digest item;
        item.add(u.graphic);
        item.add(u.rect);
        item.add(u.color);
        item.add(u.unitPixels);
        if (const auto* text = dynamic_cast<const ui::Text*>(u.graphic)) {
            item.add(text->text);
            item.add(text->fontSize);
            item.add(ui::UiSettings::textScale());  // a new text size is drawn at once
            item.add(text->alignment);
            item.add(text->font.name);
        } else if (const auto* image = dynamic_cast<const ui::Image*>(u.graphic)) {
            item.add(image->sprite.name);
            item.add(image->imageType);
            item.add(image->fillMethod);
            item.add(image->fillOrigin);
            item.add(image->fillClockwise);
            item.add(image->fillAmount);
        }
        f.interface.push_back(item.value());
    }
    if (focusRing) {
        Digest ring;
        ring.add(focusRing->rect);
        ring.add(focusRing->unitPixels);
        f.focusRing = ring.value();
    }
    return f;
}

size_t RenderQueue::visibleGlyphs(const std::string& text) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped. "é b" is the bytes C3
    // A9 20 62 and counts 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n' && c != '\t') ++n;
    return n;
}

// The vehicle test comes first because a car's renderer may name any mesh kind. After it come the
// collider sources, then the plain primitives.
uint64_t RenderQueue::meshTriangles(const MeshItem& item) {
    if (item.isVehicle()) {
        static const std::array<uint64_t, VehicleModel::kModels> perModel = [] {
            std::array<uint64_t, VehicleModel::kModels> t{};
            for (int m = 0; m < VehicleModel::kModels; ++m) {
                // Built once and kept, at one sample size, so the counts rely on a model having
                // the same number of triangles at every size.
                const VehicleParts p = VehicleModel::build(m, glm::vec3(1.8f, 1.0f, 4.0f));
                t[static_cast<size_t>(m)] = p.base.triangleCount() + p.paint.triangleCount() +
                                            p.glass.triangleCount() +
                                            VehicleModel::kWheels * p.wheel.triangleCount();
            }
            return t;
        }();
        const int m = item.renderer->model;
        // A model number out of range is counted as model 0.
        return perModel[static_cast<size_t>(m >= 0 && m < VehicleModel::kModels ? m : 0)];
    }
    if (item.heightfield) {
        const auto& h = *item.heightfield;
        // Two triangles per cell: 3 columns by 4 rows need 12 heights and give 2 * 2 * 3 = 12
        // triangles. A grid that is too small or not filled counts 0.
        const bool full = h.columns >= 2 && h.rows >= 2 &&
                          h.heights.size() == static_cast<size_t>(h.columns) * h.rows;
        return full ? 2ull * static_cast<uint64_t>(h.columns - 1) * (h.rows - 1) : 0;
    }
    if (item.triangles) return item.triangles->indices.size() / 3;
    // Indexed by the enum's value, so Box to Plane must remain the first four kinds. Collider lies
    // past the end and gets 0.
    static const std::array<uint64_t, 4> perPrimitive = [] {
        std::array<uint64_t, 4> t{};
        for (int k = 0; k < 4; ++k)
            t[static_cast<size_t>(k)] =
                MeshBuilder::primitive(static_cast<MeshKind>(k), glm::vec3(1.0f)).triangleCount();
        return t;
    }();
    const auto kind = static_cast<size_t>(item.renderer->mesh);
    return kind < perPrimitive.size() ? perPrimitive[kind] : 0;
}

RenderStats RenderQueue::count() const {
    RenderStats s;
    s.pixels = static_cast<uint64_t>(pixels_.x) * static_cast<uint64_t>(pixels_.y);
    for (const MeshItem& m : meshes) {
        const uint64_t t = meshTriangles(m);
        // A mesh without triangles costs no draw call either.
        if (t == 0) continue;
        // A vehicle takes one call per body group and one per wheel; other meshes take a single
        // call.
        s.drawCalls += m.isVehicle() ? VehicleModel::kBodyGroups + VehicleModel::kWheels : 1;
        s.triangles += t;
    }
    for (const UiItem& u : interface) {
        if (const auto* text = dynamic_cast<const ui::Text*>(u.graphic)) {
            // "Hi you" has 5 visible glyphs, hence one call and 10 triangles; blank text costs
            // nothing.
            const size_t glyphs = visibleGlyphs(text->text);
            if (glyphs == 0) continue;
            s.drawCalls += 1;
            s.triangles += 2 * glyphs;
        } else {
            // Other graphics count as one quad, whatever their image type or fill.
            s.drawCalls += 1;
            s.triangles += 2;
        }
    }
    if (focusRing) {
        s.drawCalls += FocusRing::kCost.drawCalls;
        s.triangles += FocusRing::kCost.triangles;
    }
    return s;
}

}  // namespace platform::render
