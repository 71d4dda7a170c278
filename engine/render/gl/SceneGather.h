// What one frame draws in 3D, read from the world's state: every mesh renderer
// with its world matrix and material colours, the cameras, the lights, the
// trails and the particle systems. Objects that are hidden (not active in the
// hierarchy, or being destroyed) and disabled components are left out. It also
// notes the UI canvases to draw: the outermost objects that hold a canvas
// (enabled or not: a disabled one hides what is below it), in scene order.
//
// World matrices come from the transforms' kept world poses. A rigid body that
// interpolates moves its whole subtree to its interpolated pose, so a car and
// its wheels are drawn where the body is between two physics steps.
//
// The gather does not walk the scenes every frame. For each scene it keeps a
// list of the components it reads, in scene order, and the scene tells the list
// (SceneWatch) when components join, go, or may show or hide: a component that
// is hidden is skipped without being looked at until it is told otherwise, and
// one shown stays shown until it is told otherwise. The instances stay where
// they are from frame to frame: a mesh drawn at the same place in the list as
// the frame before, with the same version of its transform's world pose and
// nothing else about it changed, is not written again. The meshes list is the
// gather's: read it, do not change it.
// An object or component joining last in its scene is added to the end of the
// list; anything else that changes the order (a subtree moved, or joining in
// the middle) has the list built anew by one walk of the scene at the next
// gather. A scene whose watch belongs to another gather is walked every frame.
//
// The lists keep their memory from frame to frame; the raw pointers in them are
// valid for the frame they were gathered in only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlMath.h"

class World;
class GameObject;
class Scene;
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
    // The object that holds this mesh's object: meshes next to each other in the list with the
    // same one are the parts of one figure (compared only, never read through).
    const GameObject* figure = nullptr;
    // A far figure's one box only (DrawDetail.h): above bandFrom (in the box's own units, -0.5 to
    // 0.5 along its Y) it takes the band's colour; the gathered meshes have none.
    Color band;
    float bandFrom = kNoBand;
    static constexpr float kNoBand = 1.0f;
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
    SceneGather();
    ~SceneGather();
    SceneGather(const SceneGather&) = delete;
    SceneGather& operator=(const SceneGather&) = delete;

    void gather(const World& world);
    // The same lists from a walk of every shown object, keeping nothing: what
    // the kept lists must give (the tests compare the two).
    void gatherByWalk(const World& world);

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
    enum class Kind : std::uint8_t { Other, Mesh, Trail, Particles, Camera, Light, Body, Canvas };
    // Where interpolating bodies above an object move it: world = m * kept pose.
    struct Correction {
        Mat4 m;
        bool has = false;
    };
    class SceneList;

    Kind kindOf(const Component& c);
    void begin();
    void finish();
    void walk(const GameObject& g, const Correction& above, bool inCanvas);
    MeshInstance& nextMesh();
    void fillMesh(MeshInstance& m, const Component& c, const GameObject& g, const Mat4& world,
                  const std::array<Vec3, 3>& normal, float maxScale);
    void addOther(Kind kind, const Component& c, const GameObject& g, const Mat4& world);
    bool unlit(const Material* m);
    bool nestedCanvas(const GameObject& g);

    std::vector<std::pair<const std::type_info*, Kind>> kinds_;  // few types: a short list beats hashing names
    std::vector<std::unique_ptr<SceneList>> lists_;
    std::array<std::pair<const Material*, bool>, 4> unlitSeen_{};  // this gather's materials, round robin
    size_t unlitNext_ = 0;
    unsigned frame_ = 0;      // gathers so far
    size_t meshCount_ = 0;    // meshes gathered so far in this gather
    size_t meshesKept_ = 0;   // meshes left from the gather before: those may be kept as they are
};
