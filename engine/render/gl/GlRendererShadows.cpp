// The shadow pass: the main directional light's depth maps over what the camera sees within
// the quality's shadow distance, and the matrices the scene pass reads them with.
//
// The view up to the shadow distance is cut by depth into kShadowCascades slices, each with a
// map of its own (layers of one texture): the near slice, where the car and its shadow are,
// gets as many texels as the far ones on a much smaller piece of ground. Each map covers only
// its slice, in the light's axes, and of that only where casters are.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlRendererParts.h"

namespace {
constexpr float kShadowBackReach = 100.0f;  // casters this far towards the light from the view still cast
constexpr float kCascadeLogShare = 0.5f;    // where the slices meet: this much of a geometric split, the rest even
constexpr float kShadowMarginTexels = 4.0f; // room at a map's edges for the filter's taps

// A box in the light's axes (x along its right, y along its up, z along its direction).
struct LightBox {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void add(Vec3 p, float r) {
        lo = {std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
        hi = {std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
    }
    bool empty() const { return lo.x > hi.x; }
};

// True when a sphere moved along the light's direction F by up to `reach` (where its shadow can
// fall) can meet the volume: for each face, it is on the inner side at its start or at the end.
bool reaches(const Frustum& volume, Vec3 F, Vec3 c, float r, float reach) {
    for (const auto& p : volume.planes) {
        const float at = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        const float along = p[0] * F.x + p[1] * F.y + p[2] * F.z;
        if (std::max(at, at + reach * along) < -r) return false;
    }
    return true;
}

// The lowest point of a shape in the world: its unit box's lowest corner under its matrix.
float lowestPoint(const MeshInstance& m) {
    return m.model.at(1, 3) -
           0.5f * (std::fabs(m.model.at(1, 0)) + std::fabs(m.model.at(1, 1)) + std::fabs(m.model.at(1, 2)));
}

// Half a map's width in steps of a quarter octave, so that it changes seldom as the view turns.
float steppedHalfSize(float half) { return std::exp2(std::ceil(4.0f * std::log2(std::max(half, 0.25f))) / 4.0f); }
}  // namespace

void GlRenderer::ensureShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTex_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, kShadowCascades, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Each lookup compares the four nearest texels and blends the results by position.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTex_, 0, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GlRenderer::renderShadowMap(const CameraView& cam, float fovY, float aspect, float nearZ, float farZ) {
    const QualitySettings& q = *quality_;
    const LightInfo* light = mainLight_;
    auto pipeline = q.activeRenderPipeline();
    if (!light || light->shadows == LightShadows::None || q.shadows == ShadowQuality::Disable) return;
    if (pipeline && !pipeline->shadowsEnabled) return;
    const float dist = std::min(q.shadowDistance, farZ);
    if (!(dist > nearZ)) return;

    // Texels per map side by shadow resolution (each of the kShadowCascades maps).
    static constexpr int kSizes[] = {512, 1024, 1536, 2048};
    const int size = std::min(kSizes[std::clamp(static_cast<int>(q.shadowResolution), 0, 3)],
                              static_cast<int>(maxTextureSize_));
    ensureShadowMap(size);

    // The light's axes: it looks along F.
    const Vec3 F = light->direction;
    const Vec3 upHint = std::fabs(F.y) < 0.99f ? Vec3::up() : Vec3::forward();
    const Vec3 R = Vec3::Cross(upHint, F).normalized();
    const Vec3 U = Vec3::Cross(F, R);
    auto inLight = [&](Vec3 p) { return Vec3{Vec3::Dot(p, R), Vec3::Dot(p, U), Vec3::Dot(p, F)}; };
    const float ty = std::tan(fovY * Mathf::Deg2Rad * 0.5f), tx = ty * aspect;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Only the faces turned away from the light go into the map: half the work for closed
    // shapes, no acne on lit faces, and the ground (facing the light) costs nothing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glUseProgram(depthProg_.id);
    const GLint viewProjLoc = depthProg_.loc("uViewProj");

    float lowest = 1e30f;  // the lowest point of anything that takes shadows
    for (const MeshInstance& m : gather_.meshes)
        if (m.receiveShadows && !m.transparent) lowest = std::min(lowest, lowestPoint(m));

    const Mat4 bias = Mat4::translate({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
    float sliceStart = nearZ;
    for (int k = 0; k < kShadowCascades; ++k) {
        const float share = static_cast<float>(k + 1) / static_cast<float>(kShadowCascades);
        const float sliceEnd = k + 1 == kShadowCascades
                                   ? dist
                                   : kCascadeLogShare * nearZ * std::pow(dist / nearZ, share) +
                                         (1.0f - kCascadeLogShare) * (nearZ + (dist - nearZ) * share);

        // The box, in the light's axes, around this slice of the view.
        LightBox slice;
        for (float z : {sliceStart, sliceEnd})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    slice.add(inLight(cam.position + cam.forward * z + cam.right * (sx * tx * z) + cam.up * (sy * ty * z)),
                              0);
        const float sliceBegin = sliceStart;
        sliceStart = sliceEnd;

        // The casters that can throw a shadow into it: those within the shadow distance whose
        // shadow can fall into the slice, going along the light down to the lowest thing that
        // takes shadows (at most kShadowBackReach). The map covers only where they are.
        const Frustum volume(Mat4::perspective(fovY, aspect, std::max(sliceBegin, 0.01f), sliceEnd) * cam.view());
        const auto n = gather_.meshes.size();
        take_.assign(n, 0);
        LightBox casters;
        for (size_t i = 0; i < n; ++i) {
            const MeshInstance& m = gather_.meshes[i];
            if (!m.castShadows || m.transparent) continue;
            // A plane (one-sided) turned towards the light puts nothing into the map: the ground.
            if (m.primitive == PrimitiveType::Plane && Vec3::Dot(m.normalMatrix[1], F) < 0) continue;
            // A shadow goes along the light down to the lowest thing that takes shadows, and no further.
            const float reach = F.y < -0.05f ? std::clamp((m.center.y + m.radius - lowest) / -F.y, 0.0f, kShadowBackReach)
                                             : kShadowBackReach;
            if ((m.center - cam.position).magnitude() - m.radius > dist || !reaches(volume, F, m.center, m.radius, reach))
                continue;
            const Vec3 e = inLight(m.center);
            if (e.x + m.radius < slice.lo.x || e.x - m.radius > slice.hi.x || e.y + m.radius < slice.lo.y ||
                e.y - m.radius > slice.hi.y || e.z - m.radius > slice.hi.z ||
                e.z + m.radius < slice.lo.z - kShadowBackReach)
                continue;
            casters.add(e, m.radius);
            take_[i] = 1;
            ++stats_.shadowCasters;
        }
        const float x0 = std::max(slice.lo.x, casters.lo.x), x1 = std::min(slice.hi.x, casters.hi.x);
        const float y0 = std::max(slice.lo.y, casters.lo.y), y1 = std::min(slice.hi.y, casters.hi.y);

        // The far slices' maps take a corner of their layer, a half of its side: their shadows
        // are small on the screen, and each texel there is work for every caster drawn.
        const int mapSize = k == 0 ? size : std::max(size / 2, 1);
        const float mapShare = static_cast<float>(mapSize) / static_cast<float>(size);

        // Half-sizes in steps and a centre on whole texels, so that the shadows neither swim
        // nor crawl as the view moves; a few texels more on each side for the filter.
        const float margin = 1.0f + 2.0f * kShadowMarginTexels / static_cast<float>(mapSize);
        const float hw = casters.empty() ? 1.0f : steppedHalfSize(0.5f * (x1 - x0) * margin);
        const float hh = casters.empty() ? 1.0f : steppedHalfSize(0.5f * (y1 - y0) * margin);
        const float texelX = 2.0f * hw / static_cast<float>(mapSize), texelY = 2.0f * hh / static_cast<float>(mapSize);
        const float cx = std::floor(0.5f * (x0 + x1) / texelX) * texelX;
        const float cy = std::floor(0.5f * (y0 + y1) / texelY) * texelY;
        const float front = std::min(slice.lo.z, casters.lo.z) - 1.0f, back = slice.hi.z + 1.0f;

        CameraView lightView;
        lightView.position = R * cx + U * cy + F * front;
        lightView.right = R;
        lightView.up = U;
        lightView.forward = F;
        const Mat4 viewProj = Mat4::ortho(-hw, hw, -hh, hh, 0.0f, back - front) * lightView.view();

        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTex_, 0, k);
        glViewport(0, 0, mapSize, mapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (!casters.empty()) {
            // Each caster at the detail its size in texels calls for.
            DrawScale scale;
            scale.perspective = false;
            scale.pixelsPerUnit = 1.0f / std::max(texelX, texelY);
            selectMeshes(scale, true);
            uploadInstances(noExtra_);
            // No depth offset: the back faces stored are well behind the lit faces, and an offset
            // would push them past the ground right behind an object (its shadow would break up).
            glUniformMatrix4fv(viewProjLoc, 1, GL_FALSE, viewProj.data());
            drawInstances(depthProg_);
        }
        shadow_.matrix[static_cast<size_t>(k)] = Mat4::scale({mapShare, mapShare, 1.0f}) * bias * viewProj;
        shadow_.extent[static_cast<size_t>(k)] = mapShare;
        shadow_.texelWorld[static_cast<size_t>(k)] = std::max(texelX, texelY);
    }
    glCullFace(GL_BACK);

    shadow_.active = true;
    shadow_.soft = light->shadows == LightShadows::Soft && q.shadows == ShadowQuality::All;
    shadow_.strength = light->shadowStrength;
    shadow_.distance = dist;
}
