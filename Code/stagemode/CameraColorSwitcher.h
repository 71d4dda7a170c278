// The look of a zone: sky material, sun intensity and colour, ambient light and
// fog, all picked by one sky index. In a live run the index is the mode's zone;
// outside a run it is 9, the lobby's look.
//
// Scene fields (one table entry per sky index; at least 10 sky materials):
//   mainCamera               Camera ref (only tested for presence)
//   skyboxMaterials          list of "Skybox" material paths
//   directionalLight         Light ref (the sun)
//   lightIntensities         list of float
//   environmentIntensities   list of float (ambient intensity)
//   ambientColors            list of colours (flat ambient)
//   fogColors                list of colours
//   fogStartDistances        list of float
//   fogEndDistances          list of float
//   directionalLightColors   list of colours
//   dayFogDensity            float, default 0.002 (sky index 0)
//   nightFogDensity          float, default 0.01 (last ambient colour's index)
// Scene-callable: SwitchSkybox(), ApplyTimeOfDay(int)
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera;
class Light;
class Material;

class CameraColorSwitcher : public Component {
public:
    Ref<Camera> mainCamera;
    std::vector<std::shared_ptr<Material>> skyboxMaterials;
    Ref<Light> directionalLight;
    std::vector<float> lightIntensities;
    std::vector<float> environmentIntensities;
    std::vector<Color> ambientColors;
    std::vector<Color> fogColors;
    std::vector<float> fogStartDistances;
    std::vector<float> fogEndDistances;
    std::vector<Color> directionalLightColors;
    float dayFogDensity = 0.002f;
    float nightFogDensity = 0.01f;

    // The sky index used outside a live run.
    static constexpr int kLobbySkyIndex = 9;

    void start() override;

    void SwitchSkybox();
    void ApplyTimeOfDay(int levelIndex);
};
