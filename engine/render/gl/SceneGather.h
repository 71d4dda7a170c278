// What one frame draws in 3D, read from the world's state: every mesh renderer
// with its world matrix and material colours, the cameras, the lights, the
// trails and the particle systems. Objects that are hidden (not active in the
// hierarchy, or being destroyed) and disabled components are left out.
//
// World matrices are composed down the hierarchy. Each visited object keeps its
// world matrix (and, for meshes, its normal matrix and largest scale) from the
// frame before: when its local pose is bit for bit the one it had then and its
// parent's matrix did not change either, the kept one is used as it is (the same
// arithmetic on the same numbers would give the same matrix). A crowd that stands
// or only moves a few of its parts costs a compare per object instead of two
// matrix products and an inverse. A rigid body that interpolates moves its whole
// subtree to its interpolated pose, so a car and its wheels are drawn where the
// body is between two physics steps; such a subtree is composed every frame.
//
// The same walk notes the UI canvases to draw: the outermost objects that hold a
// canvas (enabled or not: a disabled one hides what is below it), in scene order.
//
// The lists keep their memory from frame to frame; the raw pointers in them are
// valid for the frame they were gathered in only.
#pragma once

#include <array>
#include <typeinfo>
#include <utility>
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
    std::vector<const GameObject*> canvasObjects;  // outermost objects with a canvas, scene order

    // The light that casts shadows: the render settings' sun when it is a
    // gathered directional light, else the brightest directional light; null when there is none.
    const LightInfo* mainLight(const RenderSettings& settings) const;

    // Material colour rules shared with the tests.
    static bool isUnlitShader(const std::string& shader);

private:
    enum class Kind { Other, Mesh, Trail, Particles, Camera, Light, Body, Canvas };
    // One visited object's pose and matrices, kept for the next frame by visiting order.
    struct Pose {
        const GameObject* object = nullptr;
        int parent = -1;         // the slot of the parent in the same walk; -1 for a root
        unsigned frame = 0;      // the gather that last wrote it
        bool interpolated = false;  // moved by a body: composed again every frame
        bool derived = false;    // normal matrix and scale below are for this matrix
        Vec3 position, scale;
        Quaternion rotation;
        Mat4 world;
        std::array<Vec3, 3> normalMatrix;
        float maxScale = 0;
    };
    Kind kindOf(const Component& c);
    void visit(const GameObject& g, const Mat4& parent, int parentSlot, bool parentSame, bool inCanvas);

    std::vector<std::pair<const std::type_info*, Kind>> kinds_;  // few types: a short list beats hashing names
    std::vector<Pose> poses_;
    size_t nextPose_ = 0;
    unsigned frame_ = 0;
};
