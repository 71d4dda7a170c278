// The look of the defence ground: ambient light, sky, sun, the colour of the
// ground's directional light and the fog. Applied to the global render
// settings when the "Defence" scene has loaded; they stay until another mode
// sets its own sky and fog.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/RenderSystem.h"

class Light;
class Material;

class defenceEnviroment : public Component {
private:
    AmbientMode ambientMode = AmbientMode::Skybox;
    float ambientIntensity = 1.0f;
    Color ambientColor{1, 1, 1, 1};
    std::shared_ptr<Material> skyboxMaterial;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float lightIntensity = 1.0f;
    float fogStartDistance = -10.0f;
    float fogEndDistance = 180.0f;

public:
    Color directionalLightColors{0, 0, 0, 0};
    Ref<Light> directionalLight;

    void ApplyEnvironmentSettings();

    friend struct defenceEnviromentFields;
};
