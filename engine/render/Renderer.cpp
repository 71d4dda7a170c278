/*
 * Picks the material a renderer draws with, making a private copy only when one is asked for, and
 * registers the renderer types and their scene fields.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Registry.h"

// A pure virtual destructor still needs a body, because the destructors of derived classes call
// it.
Renderer::~Renderer() = default;

Material& Renderer::material() {
    if (!hasOwnMaterial()) {
        // Recorded even when null, so that the default copy also counts as the renderer's own
        // until a shared material is assigned.
        instanceSource_ = sharedMaterial;
        if (sharedMaterial) {
            instance_ = sharedMaterial->instantiate();
        } else {
            instance_ = std::make_shared<Material>();
            instance_->name = "Default-Material (Instance)";
        }
    }
    return *instance_;
}

const Material* Renderer::drawnMaterial() const {
    if (hasOwnMaterial()) return instance_.get();
    return sharedMaterial.get();
}

Color Renderer::color() const {
    const Material* m = drawnMaterial();
    return m ? m->color : Color::white();
}

namespace {
const auto regRenderer = ComponentType<Renderer>("Renderer")
                             .field("material", &Renderer::sharedMaterial)
                             .field("castShadows", &Renderer::castShadows)
                             .field("receiveShadows", &Renderer::receiveShadows);
const auto regMesh = ComponentType<MeshRenderer>("MeshRenderer")
                         .base<Renderer>()
                         .field("primitive", &MeshRenderer::primitive);
}  // namespace
