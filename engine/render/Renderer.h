// Things that draw: the Renderer base (material, shadows) and MeshRenderer,
// a primitive shape in a material colour. Nothing is drawn here; the window's
// renderer reads this state each frame.
//
// Scene fields: "material" (asset path of the shared material), "castShadows",
// "receiveShadows"; MeshRenderer adds "primitive" ("Box", "Sphere", "Cylinder",
// "Capsule" or "Plane"), drawn at unit size and scaled by the transform.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/EnumField.h"

class Renderer : public Component {
public:
    // The material shared with every renderer that names the same file.
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material: copied from the shared one on first use (a
    // default white material when there is none), so that changing it leaves
    // the other renderers alone. Assigning another shared material later starts
    // a fresh copy at the next call.
    Material& material();
    bool hasOwnMaterial() const { return instance_ && instanceSource_ == sharedMaterial; }
    // What is drawn: the own copy once there is one, otherwise the shared material (may be null).
    const Material* drawnMaterial() const;
    // The main colour drawn, white without a material.
    Color color() const;

    // Only the concrete kinds (MeshRenderer, TrailRenderer) are made.
    ~Renderer() override = 0;

private:
    std::shared_ptr<Material> instance_;
    std::shared_ptr<Material> instanceSource_;
};

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane };
template <> struct EnumNames<PrimitiveType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 5> names{"Box", "Sphere", "Cylinder", "Capsule", "Plane"};
};

class MeshRenderer : public Renderer {
public:
    PrimitiveType primitive = PrimitiveType::Box;
};
