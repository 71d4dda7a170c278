// Trails as camera-facing strips and particle systems as round points, blended over the scene.
#include <algorithm>
#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlRendererParts.h"

namespace {
constexpr int kMaxParticlesPerSystem = 4000;
constexpr float kConeHalfAngle = 25.0f;       // particle emission cone around the emitter's forward

// A small integer hash for particle randomness (the same particle gets the same numbers every frame).
float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// View depths (world units) over which trails fade in; the chase camera sees a car's exhaust
// about 9 units deep and the road at the bottom of the screen about 4 units deep.
constexpr float kTrailNearFadeStart = 4.5f;
constexpr float kTrailNearFadeEnd = 8.0f;
}  // namespace

void GlRenderer::drawTrails(const CameraView& cam, const Mat4& viewProj, int mask) {
    lineData_.clear();
    const double now = sceneTime_;
    for (const TrailDraw& td : gather_.trails) {
        if (!inMask(mask, td.layer)) continue;
        const TrailRenderer& t = *td.trail;
        const int n = t.positionCount();
        if (n < 1) continue;
        const Material* mat = t.drawnMaterial();
        const Color tint = mat ? mat->color : Color::white();
        const float life = std::max(t.time, 1e-3f);
        // Points oldest first, then the object itself as the newest.
        auto pointAt = [&](int i) { return i < n ? t.point(i).position : td.head; };
        auto ageAt = [&](int i) { return i < n ? static_cast<float>(now - t.point(i).time) : 0.0f; };
        const int count = (t.point(n - 1).position - td.head).sqrMagnitude() > 1e-8f ? n + 1 : n;
        if (count < 2) continue;
        Vec3 prevLeft, prevRight;
        Color prevColor;
        for (int i = 0; i < count; ++i) {
            const Vec3 p = pointAt(i);
            const Vec3 along = (pointAt(std::min(i + 1, count - 1)) - pointAt(std::max(i - 1, 0))).normalized();
            Vec3 side = Vec3::Cross(along, (cam.position - p).normalized()).normalized();
            const float f = Mathf::Clamp01(ageAt(i) / life);  // 0 at the head, 1 where points fade out
            const float w = Mathf::Lerp(t.width, t.endWidth, f) * 0.5f;
            const Color c0 = Color::Lerp(t.color, t.endColor, f);
            // A trail fades out as it nears the camera (by its depth in the view): the part of a
            // chase car's trail that runs back under the camera would otherwise cover the screen
            // down to its bottom edge.
            const float nearFade = Mathf::Clamp01((Vec3::Dot(p - cam.position, cam.forward) - kTrailNearFadeStart) /
                                                  (kTrailNearFadeEnd - kTrailNearFadeStart));
            const Color col{c0.r * tint.r, c0.g * tint.g, c0.b * tint.b, c0.a * tint.a * nearFade};
            const Vec3 left = p - side * w, right = p + side * w;
            if (i > 0) {
                const Vec3 quad[6] = {prevLeft, prevRight, right, prevLeft, right, left};
                const Color cols[6] = {prevColor, prevColor, col, prevColor, col, col};
                for (int k = 0; k < 6; ++k)
                    lineData_.insert(lineData_.end(), {quad[k].x, quad[k].y, quad[k].z, cols[k].r, cols[k].g,
                                                       cols[k].b, cols[k].a});
            }
            prevLeft = left;
            prevRight = right;
            prevColor = col;
        }
    }
    if (lineData_.empty()) return;
    streamVertices(lineVao_, lineVbo_, lineCapacity_, lineData_.data(), lineData_.size() * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glDisableVertexAttribArray(2);
    glUseProgram(trailProg_.id);
    setSceneUniforms(trailProg_, cam, viewProj);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData_.size() / 7));
    ++stats_.drawCalls;
}

void GlRenderer::drawParticles(const CameraView& cam, const Mat4& viewProj, float pointScale, int mask) {
    particleData_.clear();
    const float coneTan = std::tan(kConeHalfAngle * Mathf::Deg2Rad);
    for (const ParticleDraw& pd : gather_.particles) {
        if (!inMask(mask, pd.layer)) continue;
        const ParticleSystem& ps = *pd.system;
        if (!ps.isPlaying()) continue;
        const float rate = ps.emissionRate, life = ps.startLifetime;
        if (!(rate > 0.0f) || !(life > 0.0f)) continue;
        const float t = ps.time();
        // Particle k was born at k / rate seconds into the cycle; a looping system
        // also shows the tail of the cycle before.
        const long first = static_cast<long>(std::ceil((t - life) * rate));
        const long last = static_cast<long>(std::floor(t * rate));
        const int cap = std::clamp(ps.maxParticles, 0, kMaxParticlesPerSystem);
        const Vec3 origin = pd.world.translation();
        const Vec3 fwd = pd.world.column(2).normalized();
        const Vec3 fwdSafe = fwd == Vec3{} ? Vec3::forward() : fwd;
        const Vec3 hint = std::fabs(fwdSafe.y) < 0.99f ? Vec3::up() : Vec3::right();
        const Vec3 r = Vec3::Cross(hint, fwdSafe).normalized(), u = Vec3::Cross(fwdSafe, r);
        for (long k = std::max(first, last - cap + 1); k <= last; ++k) {
            const float born = static_cast<float>(k) / rate;
            if (born < 0.0f && !ps.loop) continue;
            if (!ps.loop && born >= ps.duration) continue;
            const float age = t - born;
            if (age < 0.0f || age >= life) continue;
            const auto seed = static_cast<std::uint32_t>(k * 3 + 0x9E3779B9L);
            const float a = hash01(seed) * 2.0f * Mathf::PI, rr = std::sqrt(hash01(seed + 1)) * coneTan;
            const Vec3 dir = (fwdSafe + r * (std::cos(a) * rr) + u * (std::sin(a) * rr)).normalized();
            const Vec3 p = origin + dir * (ps.startSpeed * age);
            const float fade = Mathf::Clamp01((life - age) / (0.3f * life));
            const Color& c = ps.startColor;
            particleData_.insert(particleData_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a * fade, ps.startSize});
        }
    }
    if (particleData_.empty()) return;
    streamVertices(lineVao_, lineVbo_, lineCapacity_, particleData_.data(), particleData_.size() * sizeof(float));
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUseProgram(particleProg_.id);
    setSceneUniforms(particleProg_, cam, viewProj);
    glUniform1f(particleProg_.loc("uPointScale"), pointScale);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(particleData_.size() / 8));
    ++stats_.drawCalls;
}
