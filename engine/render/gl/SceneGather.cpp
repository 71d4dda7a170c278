#include "engine/render/gl/SceneGather.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Prefetch.h"
#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/ui/Canvas.h"

namespace {
bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }
bool shown(const GameObject& g) { return g.activeInHierarchy() && !g.destroyRequested(); }
template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

float maxColumnLength(const Mat4& m) {
    return std::max({m.column(0).magnitude(), m.column(1).magnitude(), m.column(2).magnitude()});
}

Vec3 unitOr(Vec3 v, Vec3 fallback) {
    Vec3 n = v.normalized();
    return n == Vec3{} ? fallback : n;
}

Mat4 matrixOf(const Transform::WorldPose& w) {
    Mat4 m;
    const Vec3 cols[4] = {w.axisX, w.axisY, w.axisZ, w.position};
    for (int c = 0; c < 4; ++c) {
        m.at(0, c) = cols[c].x;
        m.at(1, c) = cols[c].y;
        m.at(2, c) = cols[c].z;
    }
    return m;
}

bool interpolates(const Component& c) {
    return usable(c) && static_cast<const Rigidbody&>(c).interpolation == RigidbodyInterpolation::Interpolate;
}

// True when nothing comes after g in its scene: g and each of its ancestors are the last of their siblings.
bool lastInScene(const GameObject& g) {
    for (const GameObject* x = &g; x; x = x->parent()) {
        const auto& siblings = x->parent() ? x->parent()->children() : x->scene()->roots();
        if (siblings.empty() || siblings.back().get() != x) return false;
    }
    return true;
}
}  // namespace

// The body's move of its subtree on top of the bodies above it: the object at
// `pose` goes to the body's interpolated pose (the old code's
// translate(ip) * rotate(iq / q) * translate(-p), p where the bodies above put it).
template <class Correction>
static Correction bodyCorrection(const Rigidbody& body, const Transform::WorldPose& pose, const Correction& above) {
    const Vec3 p = above.has ? above.m.transformPoint(pose.position) : pose.position;
    const Quaternion q = pose.rotation;
    const Mat4 c = Mat4::translate(body.interpolatedPosition()) *
                   Mat4::rotate(body.interpolatedRotation() * Quaternion::Inverse(q)) * Mat4::translate(-p);
    return {above.has ? c * above.m : c, true};
}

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

bool SceneGather::unlit(const Material* m) {
    if (!m) return false;
    for (const auto& [seen, result] : unlitSeen_)
        if (seen == m) return result;
    const bool result = isUnlitShader(m->shader);
    unlitSeen_[unlitNext_++ % unlitSeen_.size()] = {m, result};
    return result;
}

MeshInstance& SceneGather::nextMesh() {
    if (meshCount_ < meshes.size()) return meshes[meshCount_++];
    ++meshCount_;
    return meshes.emplace_back();
}

void SceneGather::fillMesh(MeshInstance& m, const Component& c, const GameObject& g, const Mat4& world,
                           const std::array<Vec3, 3>& normal, float maxScale) {
    const auto& r = static_cast<const MeshRenderer&>(c);
    m.model = world;
    m.normalMatrix = normal;
    const Material* mat = r.drawnMaterial();
    m.color = mat ? mat->color : Color::white();
    m.emission = mat ? mat->emission : Color::black();
    m.unlit = unlit(mat);
    m.transparent = m.color.a < 0.999f;
    m.primitive = r.primitive;
    m.castShadows = r.castShadows;
    m.receiveShadows = r.receiveShadows;
    m.layer = g.layer;
    m.figure = g.parent();
    m.center = world.translation();
    m.radius = primitiveBoundingRadius(r.primitive) * maxScale;
}

void SceneGather::addOther(Kind kind, const Component& c, const GameObject& g, const Mat4& world) {
    switch (kind) {
        case Kind::Trail:
            trails.push_back({static_cast<const TrailRenderer*>(&c), world.translation(), g.layer});
            break;
        case Kind::Particles: particles.push_back({static_cast<const ParticleSystem*>(&c), world, g.layer}); break;
        case Kind::Camera: {
            CameraView v;
            v.camera = static_cast<const Camera*>(&c);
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
            const auto& l = static_cast<const Light&>(c);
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
        default: break;
    }
}

// True when an ancestor of g holds a canvas: g's canvas is then part of that one.
bool SceneGather::nestedCanvas(const GameObject& g) {
    for (const GameObject* p = g.parent(); p; p = p->parent())
        for (const auto& c : p->components())
            if (!c->engineState().destroyed && kindOf(*c) == Kind::Canvas) return true;
    return false;
}

// ---------------------------------------------------------------- the walk

void SceneGather::walk(const GameObject& g, const Correction& above, bool inCanvas) {
    if (!shown(g)) return;
    const Transform::WorldPose& pose = g.transform().world();
    const auto& comps = g.components();
    Correction here = above;
    // A body that interpolates carries its subtree to the pose it has between two steps.
    for (const auto& c : comps)
        if (kindOf(*c) == Kind::Body && interpolates(*c)) {
            here = bodyCorrection(static_cast<const Rigidbody&>(*c), pose, above);
            break;
        }
    const Mat4 world = here.has ? here.m * matrixOf(pose) : matrixOf(pose);

    bool holdsCanvas = false, derived = false;
    std::array<Vec3, 3> normal{};
    float maxScale = 0;
    for (const auto& c : comps) {
        if (c->engineState().destroyed) continue;
        const Kind kind = kindOf(*c);
        if (kind == Kind::Canvas) holdsCanvas = true;
        if (!c->enabled() || kind == Kind::Other || kind == Kind::Body || kind == Kind::Canvas) continue;
        if (kind == Kind::Mesh) {
            if (!derived) {
                normal = world.normalMatrix();
                maxScale = maxColumnLength(world);
                derived = true;
            }
            fillMesh(nextMesh(), *c, g, world, normal, maxScale);
        } else {
            addOther(kind, *c, g, world);
        }
    }
    if (holdsCanvas && !inCanvas) canvasObjects.push_back(&g);  // a nested canvas is part of this one
    for (const auto& child : g.children()) walk(*child, here, inCanvas || holdsCanvas);
}

// ---------------------------------------------------------------- the kept lists

class SceneGather::SceneList final : public SceneWatch {
public:
    SceneList(SceneGather& owner, Scene& scene) : owner_(owner), scene_(&scene) { scene.setWatch(this); }
    ~SceneList() {
        for (const Entry& e : entries_)
            if (e.c && e.c->watch() == this) e.c->setWatch(nullptr, -1);
        if (scene_ && scene_->watch() == this) scene_->setWatch(nullptr);
    }
    SceneList(const SceneList&) = delete;
    SceneList& operator=(const SceneList&) = delete;

    Scene* scene() const { return scene_; }
    void emit();
    void rebuildIfNeeded() {
        if (dirty_) rebuild();
    }

    // --- SceneWatch ---
    void componentJoined(Component& c) override {
        if (dirty_ || owner_.kindOf(c) == Kind::Other) return;
        GameObject& g = c.gameObject();
        // A body changes how the object's other parts are drawn: the list is built anew.
        if (owner_.kindOf(c) != Kind::Body && g.children().empty() && !c.watch() && lastInScene(g))
            add(c, g, owner_.kindOf(c), bodyAt(&g), doomedAt(&g), nullptr);
        else
            dirty_ = true;
    }
    void subtreeJoined(GameObject& g) override {
        if (dirty_ || !holdsAny(g)) return;  // a subtree of plain objects changes nothing
        if (lastInScene(g) && !anyWatched(g)) collect(g, bodyAt(g.parent()), doomedAt(g.parent()), nullptr);
        else dirty_ = true;
    }
    void subtreeLeft(GameObject& g) override {
        // A subtree going for good: its components say so as they go.
        if (!dirty_ && !g.destroyRequested() && anyWatched(g)) dirty_ = true;
    }
    void componentChanged(Component& c) override {
        // Looked at again at the next gather (the state may change again before it).
        if (Entry* e = entryOf(c); e && e->kind != Kind::Body) {
            e->hidden = false;
            e->recheck = true;
        }
    }
    void componentGone(Component& c) override { release(c); }
    void sceneGone(Scene&) override { scene_ = nullptr; }

private:
    struct Entry {
        Component* c = nullptr;  // null once the component went
        const GameObject* g = nullptr;
        int body = -1;  // the last body entry on the nearest object holding one (for bodies: above their own)
        int aux = -1;   // bodies: their state in bodies_
        unsigned version = 0;  // of the transform's world pose the instance at `out` is for
        int out = -1;          // where in the meshes it was drawn at its list's last gather
        Kind kind = Kind::Other;
        bool hidden = false;  // skipped until the engine says it may show
        bool recheck = true;  // the engine said it may have shown or hidden since the last gather
        bool doomed = false;  // below an object being destroyed
        bool valid = false;   // the instance at `out` is for `version` (not moved by a body)
    };
    // What a mesh's instance was drawn with, besides its pose.
    struct Drawn {
        Color color, emission;
        int layer = 0;
        PrimitiveType primitive = PrimitiveType::Box;
        bool castShadows = false, receiveShadows = false, unlit = false;
        bool operator==(const Drawn& o) const {
            return sameBits(color, o.color) && sameBits(emission, o.emission) && layer == o.layer &&
                   primitive == o.primitive && castShadows == o.castShadows && receiveShadows == o.receiveShadows &&
                   unlit == o.unlit;
        }
    };
    struct BodyState {
        int prevSame = -1;     // the body entry before this one on the same object
        bool applied = false;  // this or an earlier body of the object moved it, this frame
        Correction out;        // where the bodies up to this one move the object and its subtree
    };

    Entry* entryOf(const Component& c) {
        if (c.watch() != this) return nullptr;
        const auto slot = static_cast<size_t>(c.watchSlot());
        return slot < entries_.size() && entries_[slot].c == &c ? &entries_[slot] : nullptr;
    }
    void release(Component& c) {
        Entry* e = entryOf(c);
        c.setWatch(nullptr, -1);
        if (!e) return;
        e->c = nullptr;
        e->hidden = e->kind != Kind::Body;  // a body's entry still passes on what the bodies above do
        // Mostly holes (a crowd that died): built anew at the next gather.
        if (++holes_ > 1024 && holes_ * 2 > entries_.size()) dirty_ = true;
    }
    bool holdsAny(const GameObject& g) {
        for (const auto& c : g.components())
            if (owner_.kindOf(*c) != Kind::Other) return true;
        for (const auto& ch : g.children())
            if (holdsAny(*ch)) return true;
        return false;
    }
    static bool anyWatched(const GameObject& g) {
        for (const auto& c : g.components())
            if (c->watch()) return true;
        for (const auto& ch : g.children())
            if (anyWatched(*ch)) return true;
        return false;
    }
    // The body entry that moves what is on x and below: its last body, else the nearest ancestor's.
    int bodyAt(const GameObject* x) {
        for (; x; x = x->parent()) {
            int last = -1;
            for (const auto& c : x->components())
                if (const Entry* e = entryOf(*c); e && e->kind == Kind::Body) last = static_cast<int>(e - entries_.data());
            if (last >= 0) return last;
        }
        return -1;
    }
    static bool doomedAt(const GameObject* x) {
        for (; x; x = x->parent())
            if (x->destroyRequested()) return true;
        return false;
    }

    int add(Component& c, const GameObject& g, Kind kind, int body, bool doomed, std::vector<Entry>* old) {
        const int at = static_cast<int>(entries_.size());
        Entry e;
        e.c = &c;
        e.g = &g;
        e.kind = kind;
        e.body = body;
        e.doomed = doomed;
        Drawn d;
        if (SceneWatch* w = c.watch()) {
            const auto slot = static_cast<size_t>(c.watchSlot());
            if (w == this && old && slot < old->size() && (*old)[slot].c == &c) {
                d = keptDrawn_[slot];
                // Still here after a rebuild: where it was drawn, and with what, go with it.
                e.version = (*old)[slot].version;
                e.valid = (*old)[slot].valid;
                e.out = (*old)[slot].out;
                (*old)[slot].c = nullptr;
            } else if (w != this) {
                static_cast<SceneList*>(w)->release(c);  // moved here from another scene
            }
        }
        c.setWatch(this, at);
        entries_.push_back(e);
        drawn_.push_back(d);
        const GameObject* p = g.parent();
        above_.push_back({p, p ? p->parent() : nullptr});
        if (kind == Kind::Body) {
            BodyState b;
            if (at > 0 && entries_[static_cast<size_t>(at - 1)].kind == Kind::Body &&
                entries_[static_cast<size_t>(at - 1)].g == &g)
                b.prevSame = at - 1;
            entries_.back().aux = static_cast<int>(bodies_.size());
            bodies_.push_back(b);
        }
        return at;
    }
    // Lists g's subtree in scene order: each object's bodies first (they move the
    // object's own parts too), then its other components, then its children.
    void collect(const GameObject& g, int body, bool doomed, std::vector<Entry>* old) {
        doomed = doomed || g.destroyRequested();
        int own = -1;
        for (const auto& c : g.components())
            if (!c->engineState().destroyed && owner_.kindOf(*c) == Kind::Body)
                own = add(*c, g, Kind::Body, body, doomed, old);
        if (own >= 0) body = own;
        for (const auto& c : g.components()) {
            if (c->engineState().destroyed) continue;
            const Kind kind = owner_.kindOf(*c);
            if (kind != Kind::Other && kind != Kind::Body) add(*c, g, kind, body, doomed, old);
        }
        for (const auto& child : g.children()) collect(*child, body, doomed, old);
    }
    void rebuild() {
        dirty_ = false;
        holes_ = 0;
        std::vector<Entry> old = std::move(entries_);
        keptDrawn_ = std::move(drawn_);
        drawn_.clear();
        above_.clear();
        entries_.clear();
        bodies_.clear();
        entries_.reserve(old.size());
        if (scene_)
            for (const auto& root : scene_->roots()) collect(*root, -1, false, &old);
        // What was listed and is no longer in the scene.
        for (const Entry& e : old)
            if (e.c && e.c->watch() == this) e.c->setWatch(nullptr, -1);
        keptDrawn_ = {};
    }
    static constexpr size_t kAhead = 32;  // entries
    const Entry* shownMesh(size_t k) const;
    void fetchMesh(size_t k) const;
    void fetchAhead(size_t i, bool moving) const;
    void emitBody(const Entry& e);
    void emitCanvas(const Entry& e);
    void emitMesh(size_t i, Entry& e, bool fresh);
    void emitOther(Entry& e);
    const Correction& correctionOf(int bodyEntry) const {
        return bodyEntry < 0 ? none_ : bodies_[static_cast<size_t>(entries_[static_cast<size_t>(bodyEntry)].aux)].out;
    }

    SceneGather& owner_;
    Scene* scene_;
    bool dirty_ = true;
    size_t holes_ = 0;
    std::vector<Entry> entries_;
    std::vector<Drawn> drawn_;  // by entry; for meshes
    // By entry: the object's parent and grandparent when listed, only asked for ahead, never read through.
    std::vector<std::array<const GameObject*, 2>> above_;
    std::vector<Drawn> keptDrawn_;
    unsigned lastEmit_ = 0;  // the owner's gather that last read this list
    size_t drawnMeshes_ = 0, composed_ = 0;  // at the last gather: meshes drawn, and those composed anew
    std::vector<BodyState> bodies_;
    const Correction none_;
};

// Asks for what the meshes a few entries on are read with, while entry i is worked on: the
// components and objects lie apart in memory, and their cache misses then overlap. For the
// mesh kAhead entries on: the renderer's fields (and its flags when they are to be looked at),
// the object's layer and its transform. While most meshes move, working a moved pose out also
// reads the poses above (a figure's parts share them): the parent's object and transform are asked
// for half as far ahead, the grandparent's a quarter (an object's layer line is asked for because its
// parent link usually lies in the same line; if it moves, only speed changes). Only addresses the
// classes hand out are used: no offset inside Transform or GameObject is worked out here.
namespace {
// A transform's own fields (its pose, versions and kept world pose) come after its Object part.
void fetchTransform(const Transform& t) {
    fetchLines(reinterpret_cast<const char*>(&t) + sizeof(Object), sizeof(Transform) - sizeof(Object));
}
}  // namespace

const SceneGather::SceneList::Entry* SceneGather::SceneList::shownMesh(size_t k) const {
    if (k >= entries_.size()) return nullptr;
    const Entry& e = entries_[k];
    return e.hidden || e.kind != Kind::Mesh ? nullptr : &e;
}

void SceneGather::SceneList::fetchMesh(size_t k) const {
    const Entry* e = shownMesh(k);
    if (!e) return;
    const auto* r = static_cast<const MeshRenderer*>(e->c);
    if (e->recheck) prefetch(&r->engineState());
    prefetch(&r->sharedMaterial);
    prefetch(&r->primitive);
    prefetch(&e->g->layer);
    fetchTransform(e->g->transform());
}

void SceneGather::SceneList::fetchAhead(size_t i, bool moving) const {
    fetchMesh(i + kAhead);
    if (!moving) return;
    for (size_t up = 0; up < 2; ++up)
        if (const Entry* e = shownMesh(i + (kAhead >> (up + 1))))
            if (const GameObject* above = above_[static_cast<size_t>(e - entries_.data())][up]) {
                prefetch(&above->layer);
                fetchTransform(above->transform());
            }
}

void SceneGather::SceneList::emitBody(const Entry& e) {
    BodyState& b = bodies_[static_cast<size_t>(e.aux)];
    const Correction& above = correctionOf(e.body);
    const BodyState* before =
        b.prevSame >= 0 ? &bodies_[static_cast<size_t>(entries_[static_cast<size_t>(b.prevSame)].aux)] : nullptr;
    if (before && before->applied) {
        b.out = before->out;
        b.applied = true;
    } else if (e.c && shown(*e.g) && interpolates(*e.c)) {
        b.out = bodyCorrection(static_cast<const Rigidbody&>(*e.c), e.g->transform().world(), above);
        b.applied = true;
    } else {
        b.out = above;
        b.applied = false;
    }
}

void SceneGather::SceneList::emitCanvas(const Entry& e) {
    SceneGather& out = owner_;
    const GameObject& g = *e.g;
    if (e.doomed || e.c->engineState().destroyed || !shown(g)) return;
    if (!out.canvasObjects.empty() && out.canvasObjects.back() == &g) return;
    if (!out.nestedCanvas(g)) out.canvasObjects.push_back(&g);
}

// A mesh drawn at the last gather at the same place, with the same pose version and look, is kept
// as it is; any other is written anew (one under an interpolating body every frame).
void SceneGather::SceneList::emitMesh(size_t i, Entry& e, bool fresh) {
    SceneGather& out = owner_;
    const GameObject& g = *e.g;
    // A mesh shown at the last gather stays shown until the engine says otherwise.
    if (e.recheck) {
        e.recheck = false;
        if (e.doomed || !usable(*e.c) || !shown(g)) {
            e.hidden = true;
            e.out = -1;
            return;
        }
    }
    const auto& r = static_cast<const MeshRenderer&>(*e.c);
    ++drawnMeshes_;
    const int at = static_cast<int>(out.meshCount_);
    const Transform& t = g.transform();
    const Correction& moved = correctionOf(e.body);
    const Material* mat = r.drawnMaterial();
    Drawn now;
    now.color = mat ? mat->color : Color::white();
    now.emission = mat ? mat->emission : Color::black();
    now.layer = g.layer;
    now.primitive = r.primitive;
    now.castShadows = r.castShadows;
    now.receiveShadows = r.receiveShadows;
    now.unlit = out.unlit(mat);
    Drawn& was = drawn_[i];
    if (!moved.has && fresh && e.out == at && static_cast<size_t>(at) < out.meshesKept_ && e.valid &&
        e.version == t.worldVersion() && was == now) {
        ++out.meshCount_;
        return;
    }
    ++composed_;
    MeshInstance& m = out.nextMesh();
    e.out = at;
    e.version = t.worldVersion();
    e.valid = !moved.has;
    was = now;
    const Transform::WorldPose& pose = t.world();
    const Mat4 world = moved.has ? moved.m * matrixOf(pose) : matrixOf(pose);
    out.fillMesh(m, r, g, world, world.normalMatrix(), maxColumnLength(world));
}

void SceneGather::SceneList::emitOther(Entry& e) {
    const GameObject& g = *e.g;
    if (e.doomed || !usable(*e.c) || !shown(g)) {
        e.hidden = true;
        return;
    }
    const Correction& moved = correctionOf(e.body);
    const Transform::WorldPose& pose = g.transform().world();
    owner_.addOther(e.kind, *e.c, g, moved.has ? moved.m * matrixOf(pose) : matrixOf(pose));
}

void SceneGather::SceneList::emit() {
    SceneGather& out = owner_;
    const size_t n = entries_.size();
    // While most meshes moved at the last gather, the fetch-ahead asks for the poses above them too.
    const bool moving = composed_ * 2 > drawnMeshes_;
    composed_ = drawnMeshes_ = 0;
    const bool fresh = lastEmit_ + 1 == out.frame_;  // the meshes hold what this list drew at the gather before
    lastEmit_ = out.frame_;
    for (size_t k = 0; k < kAhead; ++k) fetchMesh(k);
    for (size_t i = 0; i < n; ++i) {
        fetchAhead(i, moving);
        Entry& e = entries_[i];
        if (e.hidden) continue;
        switch (e.kind) {
            case Kind::Body: emitBody(e); break;
            case Kind::Canvas: emitCanvas(e); break;
            case Kind::Mesh: emitMesh(i, e, fresh); break;
            default: emitOther(e); break;
        }
    }
}

// ---------------------------------------------------------------- the gather

SceneGather::SceneGather() = default;
SceneGather::~SceneGather() = default;

void SceneGather::begin() {
    ++frame_;
    meshesKept_ = meshes.size();
    meshCount_ = 0;
    cameras.clear();
    lights.clear();
    trails.clear();
    particles.clear();
    canvasObjects.clear();
    unlitSeen_ = {};
}

void SceneGather::finish() {
    meshes.resize(meshCount_);
    // By rising depth, keeping the gathering order among equals (few cameras: insertion sort).
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j].camera->depth < cameras[j - 1].camera->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
}

void SceneGather::gather(const World& world) {
    begin();
    // Lists of scenes that ended go; their components went before them.
    lists_.erase(std::remove_if(lists_.begin(), lists_.end(), [](const auto& l) { return !l->scene(); }),
                 lists_.end());
    for (const auto& scene : world.scenes()) {
        SceneList* list = nullptr;
        if (!scene->watch()) {
            list = lists_.emplace_back(std::make_unique<SceneList>(*this, *scene)).get();
        } else {
            for (const auto& l : lists_)
                if (l.get() == scene->watch()) list = l.get();
        }
        if (!scene->isLoaded()) continue;
        if (!list) {  // another gather keeps this scene's list
            for (const auto& root : scene->roots()) walk(*root, {}, false);
            continue;
        }
        list->rebuildIfNeeded();
        list->emit();
    }
    finish();
}

void SceneGather::gatherByWalk(const World& world) {
    begin();
    for (const auto& scene : world.scenes()) {
        if (!scene->isLoaded()) continue;
        for (const auto& root : scene->roots()) walk(*root, {}, false);
    }
    finish();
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
