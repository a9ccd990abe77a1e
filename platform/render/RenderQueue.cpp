#include "RenderQueue.h"

#include <array>
#include <functional>

#include "Camera.h"
#include "MeshBuilder.h"
#include "MeshRenderer.h"
#include "VehicleModel.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSettings.h"
#include "platform/vehicle/CarController.h"

namespace platform::render {

namespace {

// How an inert widget's graphic is drawn: greyed and half see-through.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

}  // namespace

void RenderQueue::collect(Runtime& runtime, glm::ivec2 pixels) {
    camera = Camera::main();
    cameraWorld = camera ? camera->object().transform().worldMatrix() : glm::mat4(1.0f);
    snow = false;
    meshes.clear();
    shadowCasters.clear();
    effects.clear();
    runtime.visitLive([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return false;
        const std::string& name = o.name();
        if (name == kSnowSwitch) snow = true;
        if (name == kFinishEffect || name == kCrashEffect)
            effects.push_back(
                {name == kFinishEffect ? EffectItem::Kind::Finish : EffectItem::Kind::Crash, &o,
                 o.transform().position()});
        auto* r = o.getComponent<MeshRenderer>();
        if (r && r->enabled()) {
            MeshItem item{r, o.transform().worldMatrix()};
            if (auto* car = o.getComponent<vehicle::CarController>()) {
                item.car = car;
            } else if (r->mesh == MeshKind::Collider) {
                item.heightfield = o.getComponent<physics::HeightfieldCollider>();
                if (!item.heightfield) item.triangles = o.getComponent<physics::MeshCollider>();
            }
            if (o.compareTag(kShadowTag)) shadowCasters.push_back(meshes.size());
            meshes.push_back(item);
        }
        return true;
    });
    collectInterface(runtime, pixels);
}

void RenderQueue::collectInterface(Runtime& runtime, glm::ivec2 pixels) {
    interface.clear();
    // The UI lays out for the screen size the app announced; a frame of another size (a
    // screenshot, a resized window) is the same layout stretched.
    const glm::vec2 screen = ui::UiSettings::screenSize();
    const glm::vec2 toPixels = glm::vec2(pixels) / screen;
    for (ui::Canvas* canvas : ui::Canvas::liveCanvases(runtime)) {
        canvas->object().visit([&](const SceneObject& o) {
            if (o.isDestroyed() || !o.activeInHierarchy()) return false;
            for (size_t i = 0; i < o.componentCount(); ++i) {
                auto* g = dynamic_cast<const ui::Graphic*>(&o.component(i));
                if (!g || !g->enabled() || g->isDestroyed()) continue;
                const auto placement = ui::RectTransform::placementOf(o);
                const ui::Rect px = placement.screenRect();
                UiItem item{g,
                            {px.min * toPixels, px.max * toPixels},
                            g->color,
                            placement.canvasScale * placement.toCanvas.scale.y * toPixels.y};
                item.color.a = g->effectiveAlpha();
                const auto* widget = o.getComponent<ui::Selectable>();
                if (widget && !widget->isInteractable()) {
                    item.color.r *= kDisabledTint.r;
                    item.color.g *= kDisabledTint.g;
                    item.color.b *= kDisabledTint.b;
                    item.color.a *= kDisabledTint.a;
                }
                if (item.color.a > 0.0f) interface.push_back(item);
            }
            return true;
        });
    }
}

size_t RenderQueue::visibleGlyphs(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n' && c != '\t') ++n;
    return n;
}

uint64_t RenderQueue::meshTriangles(const MeshItem& item) {
    if (item.car) {
        static const std::array<uint64_t, VehicleModel::kModels> perModel = [] {
            std::array<uint64_t, VehicleModel::kModels> t{};
            for (int m = 0; m < VehicleModel::kModels; ++m) {
                const VehicleParts p = VehicleModel::build(m, glm::vec3(1.8f, 1.0f, 4.0f));
                t[static_cast<size_t>(m)] = p.base.triangleCount() + p.paint.triangleCount() +
                                            p.glass.triangleCount() +
                                            VehicleModel::kWheels * p.wheel.triangleCount();
            }
            return t;
        }();
        const int m = item.renderer->model;
        return perModel[static_cast<size_t>(m >= 0 && m < VehicleModel::kModels ? m : 0)];
    }
    if (item.heightfield) {
        const auto& h = *item.heightfield;
        const bool full = h.columns >= 2 && h.rows >= 2 &&
                          h.heights.size() == static_cast<size_t>(h.columns) * h.rows;
        return full ? 2ull * static_cast<uint64_t>(h.columns - 1) * (h.rows - 1) : 0;
    }
    if (item.triangles) return item.triangles->indices.size() / 3;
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
    for (const MeshItem& m : meshes) {
        const uint64_t t = meshTriangles(m);
        if (t == 0) continue;
        s.drawCalls += m.car ? VehicleModel::kBodyGroups + VehicleModel::kWheels : 1;
        s.triangles += t;
    }
    for (const UiItem& u : interface) {
        if (const auto* text = dynamic_cast<const ui::Text*>(u.graphic)) {
            const size_t glyphs = visibleGlyphs(text->text);
            if (glyphs == 0) continue;
            s.drawCalls += 1;
            s.triangles += 2 * glyphs;
        } else {
            s.drawCalls += 1;
            s.triangles += 2;
        }
    }
    return s;
}

}  // namespace platform::render
