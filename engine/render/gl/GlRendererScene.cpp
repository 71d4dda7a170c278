// The scene pass: the meshes a camera sees, as instanced primitives lit by the scene's lights
// (and shadowed by the main light's map), then the see-through ones, trails and particles.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlRendererParts.h"

namespace {
// setSceneUniforms sends all cascades from matrix[0].data() in one call, so the matrices must lie
// back to back; any padding would shift each one after the first.
static_assert(sizeof(Mat4) == 16 * sizeof(float), "the shadow matrices go to the shader as one array");
// Lights beyond these limits are dropped in setSceneUniforms, which also sizes its arrays by them.
constexpr int kMaxDirLights = 4;
constexpr int kMaxLocalLights = 8;

void setColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

Color scaled(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
}  // namespace

// Points attributes 3 to 12 of a vertex array at one run of the instance buffer. The run's start
// goes into the offsets, because a plain instanced draw counts its instances from zero: with 37
// floats (148 bytes) per instance, instance 10 starts at byte 1480. The vertex array stays bound
// for the draw that follows.
void GlRenderer::setInstancePointers(GLuint vao, size_t firstInstance) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = firstInstance * static_cast<size_t>(kInstanceStride);
    // While a buffer is bound to GL_ARRAY_BUFFER, the pointer argument is a byte offset into it,
    // hence the cast from a number.
    auto at = [base](int floats) { return reinterpret_cast<void*>(base + static_cast<size_t>(floats) * sizeof(float)); };
    // A matrix attribute takes one location per column: four here for the model matrix, three
    // below for the normal matrix.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(static_cast<int>(c) * 4));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + static_cast<int>(c) * 3));
    // The offsets follow the packing order in uploadInstances: 16 + 9 = 25, then 29 and 33, ending
    // at kInstanceFloats = 37. A field added there must be added here and to that constant too.
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(29));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(33));
}

// Rewrites the whole instance buffer from visible_, slot by slot, with the meshes of extra at the
// end. It records where each slot starts, so the lists must be final and sorted by now: later
// draws find an instance only by its position.
void GlRenderer::uploadInstances(const std::vector<std::uint32_t>& extra) {
    instanceData_.clear();
    auto pack = [this](const MeshInstance& m) {
        instanceData_.insert(instanceData_.end(), m.model.m.begin(), m.model.m.end());
        for (const Vec3& c : m.normalMatrix) instanceData_.insert(instanceData_.end(), {c.x, c.y, c.z});
        instanceData_.insert(instanceData_.end(), {m.color.r, m.color.g, m.color.b, m.color.a});
        // Two bits travel as one float: 1 for receiving shadows, 2 for unlit, so 3 means both.
        // Numbers this small are exact in a float.
        const float flags = static_cast<float>((m.receiveShadows ? 1 : 0) | (m.unlit ? 2 : 0));
        instanceData_.insert(instanceData_.end(), {m.emission.r, m.emission.g, m.emission.b, flags});
        instanceData_.insert(instanceData_.end(), {m.band.r, m.band.g, m.band.b, m.bandFrom});
    };
    size_t count = 0;
    for (size_t p = 0; p < visible_.size(); ++p) {
        // A running total: slots holding 3, 0 and 5 meshes start at 0, 3 and 3, and the extra ones
        // at 8.
        instanceFirst_[p] = count;
        for (std::uint32_t i : visible_[p]) pack(drawnMesh(i));
        count += visible_[p].size();
    }
    extraFirst_ = count;
    for (std::uint32_t i : extra) pack(drawnMesh(i));
    const size_t bytes = instanceData_.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Either way the storage is specified anew with no data, which lets the driver hand out fresh
    // memory while earlier draws still read the old. This matters because the shadow pass uploads
    // once per cascade within a frame.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Draws each filled slot of visible_ with one instanced call. It needs p in use, since glUniform1i
// acts on the current program, and an uploadInstances call made after the last change to visible_.
void GlRenderer::drawInstances(const Program& p) {
    const GLint capsule = p.loc("uCapsule");
    // Boxes (buildings) first and planes (the ground) last, so that most hidden surfaces fail the depth test.
    static constexpr PrimitiveType kOrder[] = {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Capsule,
                                               PrimitiveType::Sphere, PrimitiveType::Plane};
    for (PrimitiveType type : kOrder)
        for (int detail = 0; detail < kPrimitiveDetails; ++detail) {
            const size_t i = slotOf(type, detail);
            if (visible_[i].empty()) continue;
            const GpuMesh& m = meshes_[i];
            setInstancePointers(m.vao, instanceFirst_[i]);
            // The shape switch: 1 for a capsule, 2 for a box at the banded detail, 0 for the rest.
            // It is set before every draw because the value stays in the program from one slot to
            // the next.
            glUniform1i(capsule, type == PrimitiveType::Capsule ? 1 : type == PrimitiveType::Box && detail == kBandedBoxDetail ? 2 : 0);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(visible_[i].size()));
            ++stats_.drawCalls;
            stats_.instances += static_cast<long long>(visible_[i].size());
            stats_.vertices += static_cast<long long>(visible_[i].size()) * m.vertexCount;
        }
}

// Fills visible_ (and transparent_ with the see-through meshes) with the meshes that take_
// lets into this pass, each at the detail its size at this scale calls for; figures drawn
// small take their far form, their stacked boxes merged into far_ (as are stacked boxes that
// differ by under half a pixel, wherever they are). A pass of depth only draws a far figure's
// banded box as the plain box it is there.
void GlRenderer::selectMeshes(const DrawScale& scale, bool depthOnly) {
    // These lists are shared by the shadow cascades and the cameras, so each selection replaces
    // the last one. Clearing keeps their memory for the next pass.
    for (auto& v : visible_) v.clear();
    transparent_.clear();
    far_.clear();
    const std::vector<MeshInstance>& meshes = gather_.meshes;
    const auto n = static_cast<std::uint32_t>(meshes.size());
    auto add = [&](std::uint32_t index, const MeshInstance& m, float pixelsPerUnit) {
        // See-through meshes get no detail slot: renderCamera draws them one by one in order of
        // distance.
        if (m.transparent) {
            transparent_.push_back(index);
            return;
        }
        const int detail = m.bandFrom != MeshInstance::kNoBand ? (depthOnly ? 0 : kBandedBoxDetail)
                                                               : meshDetail(m.primitive, m.radius * pixelsPerUnit);
        visible_[slotOf(m.primitive, detail)].push_back(index);
    };
    for (std::uint32_t i = 0; i < n;) {
        // The figure: the meshes from i on held by the same object.
        std::uint32_t end = i + 1;
        // Only neighbours in the list are joined, so a figure's meshes must be adjacent to count
        // as one. A mesh without a figure stands alone and is never merged.
        if (meshes[i].figure)
            while (end < n && meshes[end].figure == meshes[i].figure) ++end;
        bool far = false, oneBox = false;
        if (end - i >= 2) {
            float radius = 0;
            // Meshes that take_ leaves out still count towards the radius, so a figure keeps its
            // form when some of its parts are culled. The radius is that of a sphere around the
            // first mesh's centre that holds all the others.
            for (std::uint32_t k = i; k < end; ++k)
                radius = std::max(radius, (meshes[k].center - meshes[i].center).magnitude() + meshes[k].radius);
            const float pixels = radius * scale.at(meshes[i].center);
            far = pixels < kFarFigurePixels;
            oneBox = pixels < kOneBoxFigurePixels;
        }
        for (std::uint32_t k = i; k < end; ++k) {
            if (!take_[k]) continue;
            const MeshInstance& m = meshes[k];
            const float pixelsPerUnit = scale.at(m.center);
            if (!m.transparent) {
                // A far figure loses the parts that thinPart picks out at this scale, before any
                // merging is tried.
                if (far && thinPart(m, pixelsPerUnit)) continue;
                MeshInstance merged;
                // Far: boxes with faces of about the same size; near: only those within half a pixel.
                const float within =
                    far || k + 1 >= end ? kAnyStep : 0.5f / std::max(pixelsPerUnit, scale.at(meshes[k + 1].center));
                if (k + 1 < end && take_[k + 1] && mergeStacked(m, meshes[k + 1], merged, within)) {
                    // The second box is now part of merged; stepping over it keeps it from being
                    // drawn again on its own.
                    ++k;
                    // Far: the head on top becomes the box's band.
                    MeshInstance banded;
                    if (oneBox && k + 1 < end && take_[k + 1] && bandOnTop(merged, meshes[k + 1], banded)) {
                        merged = banded;
                        ++k;
                    }
                    far_.push_back(merged);
                    // Merged boxes are numbered after the gathered meshes: with n = 100, the first
                    // is 100 and the second 101. One index can thus name either kind in visible_,
                    // drawnMesh and distances_.
                    add(n + static_cast<std::uint32_t>(far_.size() - 1), merged, pixelsPerUnit);
                    continue;
                }
            }
            add(k, m, pixelsPerUnit);
        }
        i = end;
    }
}

// Fills the uniforms of p, which must already be in use. Programs that are unlit, or that take no
// local lights or no shadows, skip the parts they have no use for.
void GlRenderer::setSceneUniforms(const Program& p, const CameraView& cam, const Mat4& viewProj) {
    const RenderSettings& rs = *settings_;
    glUniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(p.loc("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
    glUniform3f(p.loc("uCameraForward"), cam.forward.x, cam.forward.y, cam.forward.z);

    int fogMode = 0;
    // 0 is no fog, 1 linear, 2 exponential, and 3 any other mode.
    if (rs.fog) fogMode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    glUniform1i(p.loc("uFogMode"), fogMode);
    setColor3(p.loc("uFogColor"), rs.fogColor);
    glUniform3f(p.loc("uFogParams"), rs.fogStartDistance, rs.fogEndDistance, std::max(0.0f, rs.fogDensity));
    if (!p.lit) return;

    // Ambient: one colour, or sky / equator / ground by the normal's height.
    const float ai = std::max(0.0f, rs.ambientIntensity);
    // All three start out equal, which gives flat ambient light; this also covers skybox mode when
    // no skybox is set. Trilight mode keeps ambientLight as its sky colour.
    Color sky = rs.ambientLight, equator = rs.ambientLight, ground = rs.ambientLight;
    if (rs.ambientMode == AmbientMode::Trilight) {
        equator = rs.ambientEquatorColor;
        ground = rs.ambientGroundColor;
    } else if (rs.ambientMode == AmbientMode::Skybox && rs.skybox) {
        const Material& m = *rs.skybox;
        // The sky term is the colour halfway between horizon and top, so one value stands for the
        // whole upper gradient.
        sky = scaled(Color::Lerp(m.horizonColor, m.topColor, 0.5f), m.exposure);
        equator = scaled(m.horizonColor, m.exposure);
        ground = scaled(m.groundColor, m.exposure);
    }
    setColor3(p.loc("uAmbientSky"), scaled(sky, ai));
    setColor3(p.loc("uAmbientEquator"), scaled(equator, ai));
    setColor3(p.loc("uAmbientGround"), scaled(ground, ai));

    // Directional lights, the main light first; then point and spot lights.
    float dirs[kMaxDirLights * 3] = {}, dirColors[kMaxDirLights * 3] = {};
    float localPos[kMaxLocalLights * 4] = {}, localDir[kMaxLocalLights * 4] = {}, localColors[kMaxLocalLights * 3] = {};
    int dirCount = 0, localCount = 0;
    auto addDir = [&](const LightInfo& l) {
        if (dirCount >= kMaxDirLights) return;
        const size_t k = static_cast<size_t>(dirCount) * 3;
        dirs[k] = l.direction.x;
        dirs[k + 1] = l.direction.y;
        dirs[k + 2] = l.direction.z;
        dirColors[k] = l.color.r;
        dirColors[k + 1] = l.color.g;
        dirColors[k + 2] = l.color.b;
        ++dirCount;
    };
    // Added ahead of the loop, the main light always has a place, however many directional lights
    // there are. The loop then skips it by address, which relies on mainLight_ pointing into
    // gather_.lights.
    if (mainLight_) addDir(*mainLight_);
    for (const LightInfo& l : gather_.lights) {
        if (&l == mainLight_) continue;
        if (l.type == LightType::Directional) {
            // Point and spot lights are taken in list order, not by distance, until the arrays are
            // full. One without a positive range uses up no place.
            addDir(l);
        } else if (localCount < kMaxLocalLights && l.range > 0) {
            const size_t k4 = static_cast<size_t>(localCount) * 4, k3 = static_cast<size_t>(localCount) * 3;
            localPos[k4] = l.position.x;
            localPos[k4 + 1] = l.position.y;
            localPos[k4 + 2] = l.position.z;
            localPos[k4 + 3] = l.range;
            localDir[k4] = l.direction.x;
            localDir[k4 + 1] = l.direction.y;
            localDir[k4 + 2] = l.direction.z;
            // The cosine of half the cone's angle: 60 degrees gives cos 30 = 0.866. Point lights
            // get -2, which lies below every cosine and so can't be mistaken for a cone.
            localDir[k4 + 3] = l.type == LightType::Spot
                                   ? std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                                   : -2.0f;
            localColors[k3] = l.color.r;
            localColors[k3 + 1] = l.color.g;
            localColors[k3 + 2] = l.color.b;
            ++localCount;
        }
    }
    // The arrays go up at full length, zeros included; the count tells how many entries are real.
    glUniform1i(p.loc("uDirCount"), dirCount);
    glUniform3fv(p.loc("uDirDir"), kMaxDirLights, dirs);
    glUniform3fv(p.loc("uDirColor"), kMaxDirLights, dirColors);
    if (p.localLights) {
        glUniform1i(p.loc("uLocalCount"), localCount);
        glUniform4fv(p.loc("uLocalPos"), kMaxLocalLights, localPos);
        glUniform4fv(p.loc("uLocalDir"), kMaxLocalLights, localDir);
        glUniform3fv(p.loc("uLocalColor"), kMaxLocalLights, localColors);
    }

    if (!p.shadowTaps) return;
    glUniform1i(p.loc("uShadowMap"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTex_);
    glUniformMatrix4fv(p.loc("uShadowMatrix"), kShadowCascades, GL_FALSE, shadow_.matrix[0].data());
    glUniform1fv(p.loc("uShadowExtent"), kShadowCascades, shadow_.extent.data());
    glUniform1f(p.loc("uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1f(p.loc("uShadowStrength"), shadow_.strength);
    glUniform1f(p.loc("uShadowDistance"), std::max(shadow_.distance, 1e-3f));
    std::array<float, kShadowCascades> normalOffset{};
    // One and a half texels of each cascade in world units, so the offset grows with the coarser
    // maps: a texel of 0.02 units gives 0.03.
    for (size_t k = 0; k < normalOffset.size(); ++k) normalOffset[k] = shadow_.texelWorld[k] * 1.5f;
    glUniform1fv(p.loc("uShadowNormalOffset"), kShadowCascades, normalOffset.data());
}

// Draws one camera into its rectangle of the scene framebuffer. The shadow pass has to come first:
// it uses the same take_, visible_, far_ and instance buffer, which are filled again here for the
// camera. Both vw and vh must be above zero, as the aspect ratio and the pixel scale come from
// them.
void GlRenderer::renderCamera(const CameraView& cam, int vx, int vy, int vw, int vh, bool primaryShadows) {
    ++stats_.cameras;
    const Camera& c = *cam.camera;
    // The clamps keep the projection valid: the near plane stays in front of the eye, the far
    // plane beyond the near one, and the tangent of half the angle finite and above zero.
    const float nearZ = std::max(c.nearClipPlane, 0.01f);
    const float farZ = std::max(c.farClipPlane, nearZ + 0.01f);
    const float fov = Mathf::Clamp(c.fieldOfView, 1.0f, 179.0f);
    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 proj = Mat4::perspective(fov, aspect, nearZ, farZ);
    const Mat4 viewProj = proj * cam.view();

    if (primaryShadows) {
        // Reset first, because renderShadowMap can return early without writing anything, and the
        // last frame's matrices would then still count as active.
        shadow_ = {};
        renderShadowMap(cam, fov, aspect, nearZ, farZ);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor rectangle, so without it the clear would
    // wipe what other cameras drew.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    const bool sky = c.clearFlags == CameraClearFlags::Skybox && settings_->skybox;
    const Color bg = sky ? Color::black() : c.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // The depth mask also governs glClear; with it off, the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // What this camera sees.
    const Frustum frustum(viewProj);
    const auto n = gather_.meshes.size();
    take_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const MeshInstance& m = gather_.meshes[i];
        if (!inMask(c.cullingMask, m.layer) || !frustum.touches(m.center, m.radius)) continue;
        take_[i] = m.transparent ? 2 : 1;
        ++stats_.meshesDrawn;
    }
    DrawScale scale;
    scale.eye = cam.position;
    scale.forward = cam.forward;
    // Pixels covered by one unit at a depth of one unit: a view 1080 pixels high at 60 degrees
    // gives 1080 / (2 * 0.577), about 935.
    scale.pixelsPerUnit = static_cast<float>(vh) / (2.0f * std::tan(fov * Mathf::Deg2Rad * 0.5f));
    selectMeshes(scale, false);
    // Sized only after selectMeshes, when the number of merged boxes is known. Only entries of
    // listed meshes are written; the others may hold old values and must not be read.
    distances_.resize(n + far_.size());
    // Squared distances sort in the same order as true ones and save the root.
    auto measure = [&](std::uint32_t i) { distances_[i] = (drawnMesh(i).center - cam.position).sqrMagnitude(); };
    for (const auto& v : visible_) std::for_each(v.begin(), v.end(), measure);
    std::for_each(transparent_.begin(), transparent_.end(), measure);
    // Solid things near to far (hidden surfaces then cost little to reject), see-through
    // things far to near (nearer ones blend over farther ones).
    auto nearer = [&](std::uint32_t a, std::uint32_t b) { return distances_[a] < distances_[b]; };
    for (auto& v : visible_) std::sort(v.begin(), v.end(), nearer);
    std::sort(transparent_.begin(), transparent_.end(), [&](std::uint32_t a, std::uint32_t b) { return nearer(b, a); });
    uploadInstances(transparent_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The meshes wind counter-clockwise in the engine's left-handed world; the
    // flip into OpenGL's eye space turns that into clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    bool localLights = false;
    // The same test as in setSceneUniforms, so the program with local lights is asked for only
    // when there is at least one to send.
    for (const LightInfo& l : gather_.lights) localLights = localLights || (l.type != LightType::Directional && l.range > 0);
    const Program& mesh = meshProgram(localLights);
    if (primaryShadows) stats_.shadowLookups = mesh.shadowTaps;
    glUseProgram(mesh.id);
    setSceneUniforms(mesh, cam, viewProj);
    drawInstances(mesh);
    if (sky) drawSky(cam, proj);
    // The sky is drawn in between, so the mesh program is made current again for the uCapsule
    // calls below. Its other uniforms are still set, as a program keeps their values.
    glUseProgram(mesh.id);

    // See-through things: blended, not writing depth.
    glEnable(GL_BLEND);
    // Colour blends by source alpha: 0.25 mixes a quarter of the new with three quarters of the
    // old. The zero and one factors leave the alpha already in the target unchanged.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    const GLint capsule = mesh.loc("uCapsule");
    // One draw per mesh, since grouping by shape would break the far-to-near order. Entry k of
    // transparent_ is instance extraFirst_ + k because uploadInstances packed the same sorted
    // list.
    for (size_t k = 0; k < transparent_.size(); ++k) {
        const MeshInstance& m = drawnMesh(transparent_[k]);
        const GpuMesh& gm = meshes_[slotOf(m.primitive, 0)];
        setInstancePointers(gm.vao, extraFirst_ + k);
        glUniform1i(capsule, m.primitive == PrimitiveType::Capsule ? 1 : 0);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats_.drawCalls;
        ++stats_.instances;
        stats_.vertices += gm.vertexCount;
    }
    glDisable(GL_CULL_FACE);
    drawTrails(cam, viewProj, c.cullingMask);
    const float pointScale = static_cast<float>(vh) / (2.0f * std::tan(fov * Mathf::Deg2Rad * 0.5f));
    drawParticles(cam, viewProj, pointScale, c.cullingMask);
    // Depth writing and blending go back to their solid-pass state, but culling stays off, so a
    // later pass has to set its own, as the shadow pass does.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}
