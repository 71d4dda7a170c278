// Position, rotation and scale of a scene object, relative to its parent.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
public:
    Transform(GameObject& owner, std::shared_ptr<Liveness> life) : Object(std::move(life)), owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vec3 position() const;
    Quaternion rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quaternion q);
    void setPositionAndRotation(Vec3 p, Quaternion q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quaternion::Euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void Rotate(Vec3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float angle, Space relativeTo = Space::Self);
    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Quaternion::Inverse(rotation()) * world; }

    Transform* parent() const;
    // Keeps the world pose when worldPositionStays is true.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;  // null when the index is outside the children
    Transform* Find(std::string_view name) const;  // direct child by name, then a/b/c path
    int siblingIndex() const;

    // Bumped on every pose change that did not come from the physics system;
    // bodies use it to notice a teleport.
    unsigned poseVersion() const { return poseVersion_; }
    // Used by physics to write back a simulated pose without counting as a teleport.
    void setWorldPoseFromPhysics(Vec3 p, Quaternion q);

    // The world pose as the engine's systems read it, worked out once after a
    // change and kept until this object, one of its ancestors or its place in
    // the hierarchy changes again. The axes are the columns of the world
    // rotation-and-scale (exact for any chain of scales), `scale` the lossy
    // scale; `position`, `rotation` and `scale` equal position(), rotation()
    // and lossyScale() up to rounding.
    struct WorldPose {
        Vec3 position;
        Quaternion rotation;
        Vec3 scale{1, 1, 1};
        Vec3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1};  // linear part, by columns
        Vec3 TransformPoint(Vec3 local) const { return axisX * local.x + axisY * local.y + axisZ * local.z + position; }
    };
    const WorldPose& world() const;
    // Changes whenever world() may have changed since someone last read it
    // (any pose or scale change, physics write-backs and reparenting included).
    // A cache takes the version and reads world() together: a version seen
    // without a read may not move again for later changes.
    unsigned worldVersion() const { return worldVersion_; }

    // --- engine internals ---
    // Takes another transform's local position, rotation and scale as they are (a template's copy).
    void copyLocalPose(const Transform& from);
    // The object joined a new parent or scene: its world pose and its subtree's changed.
    void hierarchyChanged() { worldMoved(); }

private:
    friend struct FetchAheadLayout;  // checks where the routine pass fetches ahead (WorldRoutines.cpp)
    void touched();
    void worldMoved();
    GameObject* owner_;
    Vec3 localPosition_{};
    Quaternion localRotation_{};
    Vec3 localScale_{1, 1, 1};
    unsigned poseVersion_ = 0;
    // The kept world pose. A stale node has only stale descendants; a node
    // that is fresh tells its parent so (freshBelow_), so marking a subtree
    // stale stops where nothing below was read since the last change.
    unsigned worldVersion_ = 0;
    mutable bool worldStale_ = true;
    mutable bool freshBelow_ = false;
    mutable WorldPose world_;
};
