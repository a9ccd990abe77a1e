/*
 * Simulates particle bursts and falling snow on the CPU, and draws them and the shadow blobs as
 * blended quads. update() starts bursts, ages particles and moves the snow; drawShadows() and
 * drawParticles() then turn blobs, particles and flakes into world-space corners. Both gather
 * their quads in one shared vertex list, which flush() uploads, draws in a single call and empties
 * for the next user. init() has to succeed first, as flush() draws nothing without a valid
 * program.
 */
#include "ParticleEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace platform::render::gl {

namespace {

// Size of the box of flakes kept centred on the camera; flakes leaving one side come back on the
// opposite one.
constexpr glm::vec3 kSnowBox{70.0f, 36.0f, 70.0f};
constexpr size_t kFlakes = 1400;

// Corners arrive in world space, so there is no model matrix, and the same position serves the fog
// distance.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vShape;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shape 0 fills the quad, 1 is a soft disc and 2 a soft rounded rectangle; the tests sit halfway
// between these values. Fog both tints and thins: with fog from 100 to 300 and a distance of 200,
// f is 0.5, so the colour moves a quarter of the way to the fog and alpha drops to 0.75 of its
// value.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vShape;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
void main() {
    vec2 q = vUv * 2.0 - 1.0;
    float r = length(q);
    float a = 1.0;
    if (vShape > 1.5) {
        // A rounded rectangle, dark in the middle and soft towards its edge: a car's footprint.
        vec2 q2 = q * q;
        a = 1.0 - smoothstep(0.45, 1.0, sqrt(sqrt(q2.x * q2.x + q2.y * q2.y)));
    } else if (vShape > 0.5) {
        a = 1.0 - smoothstep(0.6, 1.0, r);
    }
    if (a <= 0.0) discard;
    float f = clamp((length(vWorld - uCamPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, f * f), vColor.a * a * (1.0 - f * f));
}
)";

}  // namespace

// Needs the GL context current, since it deletes GL objects.
ParticleEffects::~ParticleEffects() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticleEffects::init() {
    // A failed build returns before any buffer or vertex array is made.
    if (!program_.build("effects", kVertex, kFragment)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout together with the buffer bound at each pointer
    // call, so both must be bound before the calls below. The locations match those in the vertex
    // shader.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, shape)));
    return true;
}

// Adds one burst to the live particles: 140 for confetti, 90 otherwise, thrown upwards in a cone.
void ParticleEffects::burst(const EffectItem& effect) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const bool confetti = effect.kind == ParticleKind::Confetti;
    static const glm::vec4 papers[] = {{1.0f, 0.25f, 0.2f, 1}, {1.0f, 0.85f, 0.15f, 1},
                                       {0.2f, 0.6f, 1.0f, 1},  {0.3f, 0.9f, 0.35f, 1},
                                       {1.0f, 1.0f, 1.0f, 1},  {1.0f, 0.5f, 0.1f, 1}};
    const int count = confetti ? 140 : 90;
    for (int i = 0; i < count; ++i) {
        const float a = u(random_) * 6.2831853f;
        const float spread = confetti ? 0.45f : 0.8f;
        const float speed = confetti ? 6.0f + 7.0f * u(random_) : 3.0f + 6.0f * u(random_);
        // The upward part is 1 before normalising and the sideways part at most `spread`, so
        // confetti leaves within about 24 degrees of vertical and the other kind within about 39.
        const glm::vec3 dir = glm::normalize(
            glm::vec3(std::cos(a) * spread * u(random_), 1.0f, std::sin(a) * spread * u(random_)));
        Particle p;
        p.position = effect.position + glm::vec3(0, confetti ? 1.0f : 0.3f, 0);
        p.velocity = dir * speed;
        if (confetti) {
            p.color = papers[i % 6];
        } else {
            const bool spray = u(random_) < 0.6f;
            p.color =
                spray ? glm::vec4(0.85f, 0.92f, 1.0f, 0.85f) : glm::vec4(0.42f, 0.36f, 0.3f, 1);
        }
        p.size = confetti ? 0.22f + 0.12f * u(random_) : 0.25f + 0.35f * u(random_);
        p.life = confetti ? 2.2f + u(random_) : 1.0f + 0.8f * u(random_);
        p.age = 0;
        p.spin = u(random_) * 6.28f;
        // This flag later picks gravity, drag, flutter and shape, not just the look.
        p.square = confetti;
        particles_.push_back(p);
    }
}

// Each effect's entry in emitters_ holds the seconds left until its next burst. A new effect
// starts at 0 and so bursts at once, then every 0.8 s for confetti or 0.5 s otherwise.
void ParticleEffects::update(const std::vector<EffectItem>& effects, bool snow, float dt) {
    std::map<const ParticleEffect*, float> seen;
    for (const EffectItem& e : effects) {
        auto it = emitters_.find(e.effect);
        float next = it == emitters_.end() ? 0.0f : it->second - dt;
        if (next <= 0.0f) {
            burst(e);
            next = e.kind == ParticleKind::Confetti ? 0.8f : 0.5f;
        }
        seen[e.effect] = next;
    }
    // Replacing the map drops effects absent from this call, so one that disappears and returns
    // bursts immediately.
    emitters_ = std::move(seen);

    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= 9.8f * (p.square ? 0.35f : 0.8f) * dt;
        // Exponential drag gives the same slowing for one long step as for two halves. Against
        // gravity it settles confetti at about 9.8 * 0.35 / 1.2 = 2.9 units a second, and the rest
        // near 13.
        p.velocity *= std::exp(-(p.square ? 1.2f : 0.6f) * dt);
        p.position += p.velocity * dt;
        p.spin += dt * 5.0f;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());

    snowing_ = snow;
    if (snow) {
        // Flakes are scattered once and kept when snow stops, so it resumes with the same set.
        if (flakes_.empty()) {
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            for (size_t i = 0; i < kFlakes; ++i)
                flakes_.push_back(glm::vec3(u(random_), u(random_), u(random_)) * kSnowBox);
        }
        snowTime_ += dt;
        // One offset moves the whole snowfall; the stored flake positions never change.
        snowDrift_ += glm::vec3(0.6f, -2.2f, 0.3f) * dt;
    }
}

// Corners go round the quad in order, which is split into triangles 0-1-2 and 0-2-3.
void ParticleEffects::quad(const glm::vec3 c[4], glm::vec4 color, float shape) {
    const EffectVertex v[4] = {{c[0], {0, 0}, color, shape},
                               {c[1], {1, 0}, color, shape},
                               {c[2], {1, 1}, color, shape},
                               {c[3], {0, 1}, color, shape}};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

RenderStats ParticleEffects::flush(const EffectView& view, bool depthWrite) {
    RenderStats s;
    if (vertices_.empty() || !program_.valid()) return s;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(EffectVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(view.viewProjection));
    glUniform3fv(program_.uniform("uCamPos"), 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(program_.uniform("uFogColor"), 1, glm::value_ptr(view.fogColor));
    glUniform2f(program_.uniform("uFog"), view.fogStart, view.fogEnd);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a + 1 * (1 - a) = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Depth is still tested, so the scene hides effects, but with writes off overlapping soft
    // quads don't cut holes in each other.
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    // Depth writes must be back on, as a later depth clear obeys this mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    s.drawCalls = 1;
    s.triangles = vertices_.size() / 3;
    vertices_.clear();
    return s;
}

RenderStats ParticleEffects::drawShadows(const std::vector<ShadowBlob>& blobs,
                                         const EffectView& view) {
    for (const ShadowBlob& b : blobs) {
        // The normal and forward must not be parallel, or the cross product is zero and can't be
        // normalised. The second cross product lays forward flat in the surface.
        const glm::vec3 side = glm::normalize(glm::cross(b.normal, b.forward));
        const glm::vec3 fwd = glm::cross(side, b.normal);
        // Lifted slightly along the normal so the blob doesn't flicker against the ground it lies
        // on.
        const glm::vec3 c = b.centre + b.normal * 0.04f;
        const glm::vec3 x = side * b.halfSize.x, z = fwd * b.halfSize.y;
        const glm::vec3 corners[4] = {c - x - z, c + x - z, c + x + z, c - x + z};
        quad(corners, glm::vec4(0.0f, 0.0f, 0.0f, b.strength), 2.0f);
    }
    return flush(view, false);
}

RenderStats ParticleEffects::drawParticles(const EffectView& view) {
    const glm::vec3 r = view.cameraRight, up = view.cameraUp;
    for (const Particle& p : particles_) {
        // Fades over the last 0.4 s: with a life of 2.5 and an age of 2.3, half the alpha is left.
        const float fade = std::clamp((p.life - p.age) / 0.4f, 0.0f, 1.0f);
        const float h = p.size * 0.5f;
        // Confetti flutters: its quad turns about the view axis as it falls.
        const float cs = p.square ? std::cos(p.spin) : 1.0f,
                    sn = p.square ? std::sin(p.spin) : 0.0f;
        const glm::vec3 a = (r * cs + up * sn) * h, b = (up * cs - r * sn) * h;
        const glm::vec3 corners[4] = {p.position - a - b, p.position + a - b, p.position + a + b,
                                      p.position - a + b};
        glm::vec4 color = p.color;
        color.a *= fade;
        quad(corners, color, p.square ? 0.0f : 1.0f);
    }
    if (snowing_) {
        // Flakes wrap around the camera yet stay put in the world as it moves. With an unwrapped x
        // of 10 and the camera at 100, the origin is 65 and -55 wraps to 15, giving 80; with the
        // camera at 101 it is 66 + 14, again 80.
        const glm::vec3 origin = view.cameraPosition - kSnowBox * 0.5f;
        for (size_t i = 0; i < flakes_.size(); ++i) {
            // The index serves as phase, so neighbours in the list don't sway together.
            const float sway =
                0.6f * std::sin(static_cast<float>(snowTime_) * 1.3f + static_cast<float>(i));
            // The index also sets a drift factor from 0.7 to 1.3, so flakes fall at 1.54 to 2.86
            // units a second.
            glm::vec3 local = flakes_[i] +
                              snowDrift_ * (0.7f + 0.6f * static_cast<float>(i % 7) / 6.0f) +
                              glm::vec3(sway, 0, 0) - origin;
            // glm::mod rounds down, so negative offsets also land inside the box.
            local = glm::mod(local, kSnowBox);
            const glm::vec3 p = origin + local;
            const float h = 0.05f + 0.03f * static_cast<float>(i % 3);
            const glm::vec3 corners[4] = {p - r * h - up * h, p + r * h - up * h,
                                          p + r * h + up * h, p - r * h + up * h};
            quad(corners, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), 1.0f);
        }
    }
    // Particles and flakes share this one draw call.
    return flush(view, false);
}

}  // namespace platform::render::gl
