/*
 * Copies the defence ground's look, held in component fields, into the global render settings and
 * up to two lights. Registration runs during static initialisation and exposes both the fields and
 * the one method by name. Nothing is applied until that method is called, and a later call writes
 * the field values of that moment again.
 */
#include "Code/defence/defenceEnviroment.h"

#include "Code/services/settings/GraphicsSettingsManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

// The first nine fields are private but set in the scene.
struct defenceEnviromentFields {
    using E = defenceEnviroment;
    static auto Register() {
        return ComponentType<E>("defenceEnviroment")
            .field("ambientMode", &E::ambientMode)
            .field("ambientIntensity", &E::ambientIntensity)
            .field("ambientColor", &E::ambientColor)
            .field("skyboxMaterial", &E::skyboxMaterial)
            .field("fogColor", &E::fogColor)
            .field("fogDensity", &E::fogDensity)
            .field("lightIntensity", &E::lightIntensity)
            .field("fogStartDistance", &E::fogStartDistance)
            .field("fogEndDistance", &E::fogEndDistance)
            .field("directionalLightColors", &E::directionalLightColors)
            .field("directionalLight", &E::directionalLight)
            .method("ApplyEnvironmentSettings", &E::ApplyEnvironmentSettings);
    }
};

namespace {
const auto reg = defenceEnviromentFields::Register();
}  // namespace

void defenceEnviroment::ApplyEnvironmentSettings() {
    Log::info("환경값적용 ");
    RenderSettings& rs = renderSettings();
    // Without a settings manager the level is unknown: the fog is left as it is.
    if (GraphicsSettingsManager* gsm = GraphicsSettingsManager::Instance.get())
        rs.fog = gsm->CurrentLevel() != GraphicsLevel::Low;
    // Two different lights may be meant here: the colour goes to the referenced light, the
    // intensity to the global sun, and either may be absent without stopping the rest.
    if (Light* light = directionalLight.get()) light->color = directionalLightColors;
    if (Light* sun = rs.sun.get()) sun->intensity = lightIntensity;
    rs.ambientMode = ambientMode;
    rs.ambientIntensity = ambientIntensity;
    rs.ambientLight = ambientColor;
    rs.skybox = skyboxMaterial;
    rs.fogColor = fogColor;
    rs.fogDensity = fogDensity;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
}
