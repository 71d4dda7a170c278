// Cameras and lights as scene state.
//
// Camera scene fields: "fieldOfView" (vertical, degrees), "nearClipPlane",
// "farClipPlane", "depth" (cameras draw in rising depth, later ones on top),
// "rect" ([x, y, width, height] of the window in 0..1), "clearFlags"
// ("Skybox" or "SolidColor"), "backgroundColor", "cullingMask" (layer bits).
// The main camera is the first enabled camera on an active object tagged "MainCamera".
//
// Light scene fields: "lightType" ("Directional", "Point", "Spot"; "type" names the
// component in a scene file), "color",
// "intensity", "shadows" ("None", "Hard", "Soft"), "shadowStrength", "range", "spotAngle".
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/EnumField.h"

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
};
template <> struct FieldIO<ViewportRect> {
    static void read(const json& v, ViewportRect& out, LoadContext& ctx);
    static json write(const ViewportRect& r) { return json::array({r.x, r.y, r.width, r.height}); }
};

enum class CameraClearFlags { Skybox, SolidColor };
template <> struct EnumNames<CameraClearFlags> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 2> names{"Skybox", "SolidColor"};
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    ViewportRect rect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    int cullingMask = -1;  // every layer

    // First enabled camera on an active object tagged "MainCamera", in scene
    // and hierarchy order; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, by rising depth (scene order among equals).
    static std::vector<Camera*> allCameras();
};

enum class LightType { Directional, Point, Spot };
template <> struct EnumNames<LightType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Directional", "Point", "Spot"};
};

enum class LightShadows { None, Hard, Soft };
template <> struct EnumNames<LightShadows> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"None", "Hard", "Soft"};
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    float range = 10.0f;      // point and spot lights
    float spotAngle = 30.0f;  // spot lights, full cone in degrees
};
