// What one frame draws in 3D, read from the world's state: every mesh renderer
// with its world matrix and material colours, the cameras, the lights, the
// trails and the particle systems. Objects that are hidden (not active in the
// hierarchy, or being destroyed) and disabled components are left out.
//
// World matrices are composed once per frame down the hierarchy. A rigid body
// that interpolates moves its whole subtree to its interpolated pose, so a car
// and its wheels are drawn where the body is between two physics steps.
//
// The lists keep their memory from frame to frame; the raw pointers in them are
// valid for the frame they were gathered in only.
#pragma once

#include <array>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlMath.h"

class World;
class GameObject;
class TrailRenderer;
class ParticleSystem;
struct RenderSettings;

struct MeshInstance {
    Mat4 model;
    std::array<Vec3, 3> normalMatrix;
    Color color;
    Color emission;
    PrimitiveType primitive = PrimitiveType::Box;
    bool castShadows = true;
    bool receiveShadows = true;
    bool unlit = false;
    bool transparent = false;
    int layer = 0;
    Vec3 center;  // bounding sphere
    float radius = 0;
};

struct CameraView {
    const Camera* camera = nullptr;
    Vec3 position;
    Vec3 right, up, forward;  // unit axes
    int order = 0;            // gathering order, to keep scene order among equal depths
    Mat4 view() const;        // OpenGL eye space
};

struct LightInfo {
    const Light* light = nullptr;
    LightType type = LightType::Directional;
    Vec3 position;
    Vec3 direction;  // where the light shines (the light's forward)
    Color color;     // colour times intensity
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
};

struct TrailDraw {
    const TrailRenderer* trail = nullptr;
    Vec3 head;  // where the object is now: the trail runs up to it
    int layer = 0;
};

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    Mat4 world;
    int layer = 0;
};

class SceneGather {
public:
    void gather(const World& world);

    std::vector<MeshInstance> meshes;
    std::vector<CameraView> cameras;  // by rising depth, scene order among equals
    std::vector<LightInfo> lights;
    std::vector<TrailDraw> trails;
    std::vector<ParticleDraw> particles;

    // The light that casts shadows: the render settings' sun when it is a
    // gathered directional light, else the brightest directional light; null when there is none.
    const LightInfo* mainLight(const RenderSettings& settings) const;

    // Material colour rules shared with the tests.
    static bool isUnlitShader(const std::string& shader);

private:
    enum class Kind { Other, Mesh, Trail, Particles, Camera, Light, Body };
    Kind kindOf(const Component& c);
    void visit(const GameObject& g, const Mat4& parent);

    std::unordered_map<std::type_index, Kind> kinds_;
};
