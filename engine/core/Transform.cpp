/*
 * Stores each object's pose relative to its parent and works out its world pose on demand. Setters
 * write the local fields, then call touched() or worldMoved(), which mark the kept world pose
 * stale here and wherever below it was read since the last change. The next world() call rebuilds
 * it from the parent's, so several writes in a row cost one recomputation. World-space setters
 * first convert into the parent's space and store only local values.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touched() {
    ++poseVersion_;
    worldMoved();
}

// Every move bumps the version, even when the pose is already stale. The walk down stops at once
// if no child has read its world pose since the last change, and skips stale children, whose own
// descendants are stale too.
void Transform::worldMoved() {
    ++worldVersion_;
    worldStale_ = true;
    if (!freshBelow_) return;
    freshBelow_ = false;
    for (const auto& c : owner_->children()) {
        Transform& t = c->transform();
        if (!t.worldStale_) t.worldMoved();
    }
}

const Transform::WorldPose& Transform::world() const {
    if (!worldStale_) return world_;
    const Transform* par = parent();
    // The local rotation's matrix columns (it is kept normalized), each times its scale.
    const Quaternion& q = localRotation_;
    // These products assume a unit quaternion, which is why the rotation setters normalize before
    // storing. An unnormalized one would add a false scale to the columns.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const Vec3 x = Vec3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)} * localScale_.x;
    const Vec3 y = Vec3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)} * localScale_.y;
    const Vec3 z = Vec3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)} * localScale_.z;
    if (par) {
        // Refreshes the whole chain of ancestors first, so a fresh node never sits under a stale
        // one.
        const WorldPose& pw = par->world();
        world_.position = pw.TransformPoint(localPosition_);
        world_.rotation = pw.rotation * localRotation_;
        world_.scale = Vec3::Scale(pw.scale, localScale_);
        // Sends each column through the parent's full matrix, because rotation and scale alone
        // cannot describe a turned child under an uneven scale. With parent scale (2,1,1) and a
        // child turned 90 degrees about z, axisY becomes (-2,0,0) while axisX keeps length 1, yet
        // `scale` reads (2,1,1).
        auto linear = [&](Vec3 v) { return pw.axisX * v.x + pw.axisY * v.y + pw.axisZ * v.z; };
        world_.axisX = linear(x);
        world_.axisY = linear(y);
        world_.axisZ = linear(z);
        // Without this mark, the parent's next worldMoved() would return early and leave this pose
        // out of date.
        par->freshBelow_ = true;
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
        world_.axisX = x;
        world_.axisY = y;
        world_.axisZ = z;
    }
    worldStale_ = false;
    return world_;
}

void Transform::copyLocalPose(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotation_ = from.localRotation_;
    localScale_ = from.localScale_;
    touched();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touched();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    touched();
}

// The world pose is kept (see world()): reading it walks the parents only after a change.
Vec3 Transform::position() const { return owner_->parent() ? world().position : localPosition_; }

// A root answers straight from its local fields, so reading it here does not make its kept world
// pose fresh.
Quaternion Transform::rotation() const { return owner_->parent() ? world().rotation : localRotation_; }

Vec3 Transform::lossyScale() const { return owner_->parent() ? world().scale : localScale_; }

void Transform::setPosition(Vec3 p) {
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    touched();
}

void Transform::setRotation(Quaternion q) {
    Transform* par = parent();
    // Solves parent * local = q for local. Normalizing stops rounding errors from building up over
    // repeated writes.
    localRotation_ = (par ? Quaternion::Inverse(par->rotation()) * q : q).normalized();
    touched();
}

// The two steps do not depend on each other, since both convert through the parent only.
// poseVersion_ rises by two.
void Transform::setPositionAndRotation(Vec3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

void Transform::setWorldPoseFromPhysics(Vec3 p, Quaternion q) {
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    localRotation_ = (par ? Quaternion::Inverse(par->rotation()) * q : q).normalized();
    // Calls worldMoved() rather than touched(): world poses kept below still go stale, but
    // poseVersion_ stays put.
    worldMoved();
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vec3 eulers, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * e);
    else
        setRotation(e * rotation());
}

void Transform::Rotate(Vec3 axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

// A Self delta is turned by the world rotation but not scaled: (0,0,1) moves one world unit
// forward even on an object of scale 2.
void Transform::Translate(Vec3 delta, Space relativeTo) {
    if (relativeTo == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 d = worldPoint - position();
    // A target within about 0.00001 units gives no usable direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < 1e-10f) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

// Scales, rotates, then offsets, and repeats this up to the root. With scale 2, no rotation and
// position (5,0,0), the point (1,0,0) becomes (7,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
    Transform* par = parent();
    return par ? par->TransformPoint(p) : p;
}

// Undoes TransformPoint() in reverse order, outermost ancestor first. An axis with zero scale has
// no inverse and yields 0 instead of infinity.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Transform* par = parent();
    Vec3 p = par ? par->InverseTransformPoint(world) : world;
    Vec3 d = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject& me = *owner_;
    if (newParent == parent()) return;
    for (Transform* t = newParent; t; t = t->parent())
        if (t == this) return;  // cannot parent under own descendant
    // Read before detaching, while the old parent chain still defines the world pose.
    Vec3 wp = position();
    Quaternion wr = rotation();
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = me.parent())
        owned = p->detachChild(me);
    else if (Scene* s = me.scene())
        owned = s->detachRoot(me);
    if (!owned) return;
    if (newParent) {
        newParent->gameObject().addChild(std::move(owned));
    } else if (Scene* s = me.scene()) {
        s->addRoot(std::move(owned));
    }
    // Only position and rotation are restored. localScale_ is left alone, so a child of scale 1
    // moved under a parent of scale 2 gets a lossy scale of 2.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
    }
    // Comes after the pose is final, because the new parent may switch the object on or off.
    me.refreshActiveInHierarchy();
}

int Transform::childCount() const { return static_cast<int>(owner_->children().size()); }

Transform* Transform::GetChild(int index) const {
    GameObject* c = owner_->child(index);
    return c ? &c->transform() : nullptr;
}

// Takes one name per turn: "a/b" looks up "a" among the children, then "b" among that child's. An
// empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        cur = cur->findChild(part);
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return &const_cast<GameObject*>(cur)->transform();
}

int Transform::siblingIndex() const {
    GameObject* p = owner_->parent();
    // A root counts its place among the scene's roots; without a scene the result is -1.
    if (!p) return owner_->scene() ? owner_->scene()->rootIndex(*owner_) : -1;
    const auto& list = p->children();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return -1;
}
