#include "engine/render/gl/SceneGather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/ui/Canvas.h"

namespace {
bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }

float maxColumnLength(const Mat4& m) {
    return std::max({m.column(0).magnitude(), m.column(1).magnitude(), m.column(2).magnitude()});
}

template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

Vec3 unitOr(Vec3 v, Vec3 fallback) {
    Vec3 n = v.normalized();
    return n == Vec3{} ? fallback : n;
}
}  // namespace

Mat4 CameraView::view() const {
    Mat4 v;
    const Vec3 axes[3] = {right, up, -forward};  // OpenGL eye space looks down -Z
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -Vec3::Dot(axes[row], position);
    }
    return v;
}

bool SceneGather::isUnlitShader(const std::string& shader) { return shader.find("Unlit") != std::string::npos; }

SceneGather::Kind SceneGather::kindOf(const Component& c) {
    const std::type_info* key = &typeid(c);
    for (const auto& [type, kind] : kinds_)
        if (type == key) return kind;
    Kind k = Kind::Other;
    if (dynamic_cast<const MeshRenderer*>(&c)) k = Kind::Mesh;
    else if (dynamic_cast<const TrailRenderer*>(&c)) k = Kind::Trail;
    else if (dynamic_cast<const ParticleSystem*>(&c)) k = Kind::Particles;
    else if (dynamic_cast<const Camera*>(&c)) k = Kind::Camera;
    else if (dynamic_cast<const Light*>(&c)) k = Kind::Light;
    else if (dynamic_cast<const Rigidbody*>(&c)) k = Kind::Body;
    else if (dynamic_cast<const Canvas*>(&c)) k = Kind::Canvas;
    kinds_.emplace_back(key, k);
    return k;
}

void SceneGather::gather(const World& world) {
    meshes.clear();
    cameras.clear();
    lights.clear();
    trails.clear();
    particles.clear();
    canvasObjects.clear();
    ++frame_;
    nextPose_ = 0;
    for (const auto& scene : world.scenes()) {
        if (!scene->isLoaded()) continue;
        for (const auto& root : scene->roots()) visit(*root, Mat4::identity(), -1, true, false);
    }
    // By rising depth, keeping the gathering order among equals (few cameras: insertion sort).
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j].camera->depth < cameras[j - 1].camera->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
}

void SceneGather::visit(const GameObject& g, const Mat4& parent, int parentSlot, bool parentSame, bool inCanvas) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    const Transform& t = g.transform();
    const int slot = static_cast<int>(nextPose_++);
    if (poses_.size() <= static_cast<size_t>(slot)) poses_.emplace_back();
    Pose& pose = poses_[static_cast<size_t>(slot)];
    const Vec3 lp = t.localPosition(), ls = t.localScale();
    const Quaternion lq = t.localRotation();
    bool same = parentSame && pose.frame + 1 == frame_ && pose.object == &g && pose.parent == parentSlot &&
                !pose.interpolated && sameBits(pose.position, lp) && sameBits(pose.rotation, lq) &&
                sameBits(pose.scale, ls);
    pose.frame = frame_;
    if (!same) {
        pose.object = &g;
        pose.parent = parentSlot;
        pose.position = lp;
        pose.rotation = lq;
        pose.scale = ls;
        pose.world = parent * Mat4::trs(lp, lq, ls);
        pose.derived = false;
    }
    pose.interpolated = false;
    Mat4 world = pose.world;

    const auto& comps = g.components();
    // A body that interpolates carries its subtree to the pose it has between two steps.
    for (const auto& c : comps) {
        if (!usable(*c) || kindOf(*c) != Kind::Body) continue;
        const auto& body = static_cast<const Rigidbody&>(*c);
        if (body.interpolation != RigidbodyInterpolation::Interpolate) continue;
        const Vec3 p = world.translation();
        const Quaternion q = t.rotation();
        const Vec3 ip = body.interpolatedPosition();
        const Quaternion iq = body.interpolatedRotation();
        world = Mat4::translate(ip) * Mat4::rotate(iq * Quaternion::Inverse(q)) * Mat4::translate(-p) * world;
        // Kept as moved for the subtree this frame, and composed again the next.
        Pose& moved = poses_[static_cast<size_t>(slot)];
        moved.world = world;
        moved.interpolated = true;
        moved.derived = false;
        same = false;
        break;
    }

    bool holdsCanvas = false;
    for (const auto& c : comps) {
        if (c->engineState().destroyed) continue;
        const Kind kind = kindOf(*c);
        if (kind == Kind::Canvas) holdsCanvas = true;
        if (!c->enabled()) continue;
        switch (kind) {
            case Kind::Mesh: {
                const auto& r = static_cast<const MeshRenderer&>(*c);
                Pose& own = poses_[static_cast<size_t>(slot)];
                if (!own.derived) {
                    own.normalMatrix = world.normalMatrix();
                    own.maxScale = maxColumnLength(world);
                    own.derived = true;
                }
                MeshInstance m;
                m.model = world;
                m.normalMatrix = own.normalMatrix;
                const Material* mat = r.drawnMaterial();
                m.color = mat ? mat->color : Color::white();
                m.emission = mat ? mat->emission : Color::black();
                m.unlit = mat && isUnlitShader(mat->shader);
                m.transparent = m.color.a < 0.999f;
                m.primitive = r.primitive;
                m.castShadows = r.castShadows;
                m.receiveShadows = r.receiveShadows;
                m.layer = g.layer;
                m.center = world.translation();
                m.radius = primitiveBoundingRadius(r.primitive) * own.maxScale;
                meshes.push_back(m);
                break;
            }
            case Kind::Trail:
                trails.push_back({static_cast<const TrailRenderer*>(c.get()), world.translation(), g.layer});
                break;
            case Kind::Particles:
                particles.push_back({static_cast<const ParticleSystem*>(c.get()), world, g.layer});
                break;
            case Kind::Camera: {
                CameraView v;
                v.camera = static_cast<const Camera*>(c.get());
                v.position = world.translation();
                v.forward = unitOr(world.column(2), Vec3::forward());
                v.up = unitOr(world.column(1), Vec3::up());
                v.right = unitOr(Vec3::Cross(v.up, v.forward), Vec3::right());
                v.up = Vec3::Cross(v.forward, v.right);  // re-orthogonalized
                v.order = static_cast<int>(cameras.size());
                cameras.push_back(v);
                break;
            }
            case Kind::Light: {
                const auto& l = static_cast<const Light&>(*c);
                LightInfo info;
                info.light = &l;
                info.type = l.type;
                info.position = world.translation();
                info.direction = unitOr(world.column(2), Vec3::forward());
                const float i = std::max(0.0f, l.intensity);
                info.color = {l.color.r * i, l.color.g * i, l.color.b * i, 1};
                info.range = l.range;
                info.spotAngle = l.spotAngle;
                info.shadows = l.shadows;
                info.shadowStrength = Mathf::Clamp01(l.shadowStrength);
                lights.push_back(info);
                break;
            }
            case Kind::Body:
            case Kind::Canvas:
            case Kind::Other: break;
        }
    }
    if (holdsCanvas && !inCanvas) canvasObjects.push_back(&g);  // a nested canvas is part of this one
    // The objects lie apart in memory: ask for a few children ahead while one is walked.
    const auto& children = g.children();
    constexpr size_t kAhead = 6;
    auto prefetch = [&](size_t i) {
        if (i >= children.size()) return;
        const char* at = reinterpret_cast<const char*>(children[i].get());
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 128);
    };
    for (size_t i = 0; i < kAhead; ++i) prefetch(i);
    for (size_t i = 0; i < children.size(); ++i) {
        prefetch(i + kAhead);
        visit(*children[i], world, slot, same, inCanvas || holdsCanvas);
    }
}

const LightInfo* SceneGather::mainLight(const RenderSettings& settings) const {
    if (const Light* sun = settings.sun.get())
        for (const auto& l : lights)
            if (l.light == sun && l.type == LightType::Directional) return &l;
    const LightInfo* best = nullptr;
    float bestPower = -1;
    for (const auto& l : lights) {
        if (l.type != LightType::Directional) continue;
        const float power = l.color.r + l.color.g + l.color.b;
        if (power > bestPower) {
            best = &l;
            bestPower = power;
        }
    }
    return best;
}
