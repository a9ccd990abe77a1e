#pragma once

#include <map>
#include <random>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "GlProgram.h"
#include "platform/render/RenderQueue.h"

namespace platform::render::gl {

// What the effect and blob shader needs from the frame.
struct EffectView {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    glm::vec3 fogColor{1.0f};
    float fogStart = 0, fogEnd = 1;
};

// Confetti and splashes of spray and grit (bursts of small quads while their effects play),
// falling snow round the camera, and the shadow blobs: all drawn as batches of soft quads, one
// draw call each.
class ParticleEffects {
public:
    ParticleEffects() = default;
    ~ParticleEffects();
    ParticleEffects(const ParticleEffects&) = delete;
    ParticleEffects& operator=(const ParticleEffects&) = delete;

    bool init();
    void update(const std::vector<EffectItem>& effects, bool snow, float dt);
    RenderStats drawShadows(const std::vector<ShadowBlob>& blobs, const EffectView& view);
    RenderStats drawParticles(const EffectView& view);

    size_t liveParticles() const { return particles_.size(); }

private:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 color;
        float size, life, age, spin;
        bool square;
    };
    struct EffectVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
        float shape;  // 0 square, 1 round, 2 soft blob
    };
    void burst(const EffectItem& effect);
    void quad(const glm::vec3 corners[4], glm::vec4 color, float shape);
    RenderStats flush(const EffectView& view, bool depthWrite);

    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::minstd_rand random_{20240611u};
    std::vector<Particle> particles_;
    std::map<const ParticleEffect*, float> emitters_;  // time to the next burst
    std::vector<glm::vec3> flakes_;                    // offsets in the box round the camera
    glm::vec3 snowDrift_{0.0f};
    double snowTime_ = 0;
    bool snowing_ = false;
    std::vector<EffectVertex> vertices_;
};

}  // namespace platform::render::gl
