/*
 * Finds the cameras of the running world and registers the camera and light components with their
 * scene fields. Both lookups ask the world afresh on each call and cache nothing here, so the
 * result follows cameras being enabled, disabled or retagged. Without a current world they give
 * null or an empty list.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

void FieldIO<ViewportRect>::read(const json& v, ViewportRect& out, LoadContext& ctx) {
    // The shape is checked first because the next line indexes elements 0 to 3.
    if (!v.is_array() || v.size() != 4) ctx.fail("expected [x, y, width, height]");
    out = {readFloat(v[0], ctx), readFloat(v[1], ctx), readFloat(v[2], ctx), readFloat(v[3], ctx)};
}

Camera* Camera::main() {
    World* world = World::currentOrNull();
    if (!world) return nullptr;
    Camera* found = nullptr;
    world->forEachObject(
        [&found](GameObject& g) {
            // The callback has no way to end the walk, so this test keeps the first match. A
            // tagged object whose cameras are all disabled is passed over and the search goes on.
            if (found || g.tag != "MainCamera") return;
            for (Camera* c : g.getComponents<Camera>())
                if (c->enabled()) {
                    found = c;
                    return;
                }
        },
        false);
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    World* world = World::currentOrNull();
    if (!world) return {};
    std::vector<Camera*> all = world->findObjectsOfType<Camera>();
    // Needs a stable sort: depths 1, 0, 1 become 0, 1, 1 with the two equal cameras still in the
    // order they were found.
    std::stable_sort(all.begin(), all.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return all;
}

namespace {
const auto regCamera = ComponentType<Camera>("Camera")
                           .field("fieldOfView", &Camera::fieldOfView)
                           .field("nearClipPlane", &Camera::nearClipPlane)
                           .field("farClipPlane", &Camera::farClipPlane)
                           .field("depth", &Camera::depth)
                           .field("rect", &Camera::rect)
                           .field("clearFlags", &Camera::clearFlags)
                           .field("backgroundColor", &Camera::backgroundColor)
                           .field("cullingMask", &Camera::cullingMask);
const auto regLight = ComponentType<Light>("Light")
                          .field("lightType", &Light::type)
                          .field("color", &Light::color)
                          .field("intensity", &Light::intensity)
                          .field("shadows", &Light::shadows)
                          .field("shadowStrength", &Light::shadowStrength)
                          .field("range", &Light::range)
                          .field("spotAngle", &Light::spotAngle);
}  // namespace
