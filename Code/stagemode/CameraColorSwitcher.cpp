/*
 * Sets the sky, sun, ambient light and fog from tables that share one index. start fixes the fog
 * mode and calls SwitchSkybox, which picks the index from the run state, sets the sky and hands
 * the index to ApplyTimeOfDay for the rest. The results go into the shared render settings and the
 * sun light, so they stay until the next call. Each table is checked on its own, and an entry that
 * is missing leaves the current value in place.
 */
#include "Code/stagemode/CameraColorSwitcher.h"

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "Code/services/settings/GraphicsSettingsManager.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"

namespace {
// The bounds test that has to come before At, which does no check itself.
template <class T> bool Inside(const std::vector<T>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size());
}
template <class T> const T& At(const std::vector<T>& table, int index) { return table[static_cast<size_t>(index)]; }

bool IsLive() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->isLive;
}

// A missing settings manager counts as not Low.
bool GraphicsLow() {
    GraphicsSettingsManager* gsm = GraphicsSettingsManager::Instance.get();
    return gsm && gsm->CurrentLevel() == GraphicsLevel::Low;
}
}  // namespace

void CameraColorSwitcher::start() {
    // Set ahead of the camera check because ApplyTimeOfDay can be called without a camera and does
    // not set the mode itself.
    renderSettings().fogMode = FogMode::Linear;
    if (!mainCamera) {
        Log::error("Main Camera is not assigned.");
        return;
    }
    SwitchSkybox();
}

void CameraColorSwitcher::SwitchSkybox() {
    // Without a camera or any sky material the lighting is left alone too, since ApplyTimeOfDay is
    // not reached.
    if (!mainCamera || skyboxMaterials.empty()) return;
    int index = kLobbySkyIndex;
    if (IsLive()) {
        int last = static_cast<int>(skyboxMaterials.size()) - 1;
        // With 10 materials, zone 12 takes the last sky, index 9, and the light tables are then
        // read at 9 as well.
        index = Mathf::Clamp(GameManager::Instance->modeZone(), 0, last);
    }
    // The lobby index is not clamped, so a list of fewer than 10 materials ends in the warning
    // outside a run; the lighting for index 9 is still applied.
    if (Inside(skyboxMaterials, index)) renderSettings().skybox = At(skyboxMaterials, index);
    else Log::warning(fmt::format("No sky material for sky index {}; the sky stays as it was", index));
    ApplyTimeOfDay(index);
}

void CameraColorSwitcher::ApplyTimeOfDay(int levelIndex) {
    RenderSettings& rs = renderSettings();
    Light* sun = directionalLight.get();
    if (sun && Inside(lightIntensities, levelIndex)) sun->intensity = At(lightIntensities, levelIndex);
    if (Inside(environmentIntensities, levelIndex)) {
        rs.ambientIntensity = At(environmentIntensities, levelIndex);
        if (sun && Inside(directionalLightColors, levelIndex)) sun->color = At(directionalLightColors, levelIndex);
    }

    // Ambient and fog colours are needed together. The sun and ambient intensities above have
    // already been applied when this returns.
    if (!Inside(ambientColors, levelIndex) || !Inside(fogColors, levelIndex)) {
        Log::warning(fmt::format("Ambient or Fog settings are missing for level index {}", levelIndex));
        return;
    }
    rs.ambientMode = AmbientMode::Flat;
    rs.ambientLight = At(ambientColors, levelIndex);

    // Low graphics still gets the flat ambient light; just the fog is dropped, and its other
    // settings keep their old values.
    if (GraphicsLow()) {
        rs.fog = false;
        return;
    }
    const bool live = IsLive();
    Log::info(std::string("fog:") + (live ? "True" : "False"));
    // Outside a run the fog is off, yet its colour, density and distances are still written below.
    rs.fog = live;
    rs.fogColor = At(fogColors, levelIndex);

    // With one ambient colour there is only the day end of the range.
    const int steps = static_cast<int>(ambientColors.size()) - 1;
    // With 10 ambient colours, index 3 gives 3/9 and a default density of about 0.0047; index 9
    // gives 1 and the full night value of 0.01.
    const float t = steps > 0 ? Mathf::Clamp01(static_cast<float>(levelIndex) / static_cast<float>(steps)) : 0.0f;
    rs.fogDensity = dayFogDensity + (nightFogDensity - dayFogDensity) * t;

    if (Inside(fogStartDistances, levelIndex)) rs.fogStartDistance = At(fogStartDistances, levelIndex);
    if (Inside(fogEndDistances, levelIndex)) rs.fogEndDistance = At(fogEndDistances, levelIndex);
}

namespace {
const auto reg = ComponentType<CameraColorSwitcher>("CameraColorSwitcher")
                     .field("mainCamera", &CameraColorSwitcher::mainCamera)
                     .field("skyboxMaterials", &CameraColorSwitcher::skyboxMaterials)
                     .field("directionalLight", &CameraColorSwitcher::directionalLight)
                     .field("lightIntensities", &CameraColorSwitcher::lightIntensities)
                     .field("environmentIntensities", &CameraColorSwitcher::environmentIntensities)
                     .field("ambientColors", &CameraColorSwitcher::ambientColors)
                     .field("fogColors", &CameraColorSwitcher::fogColors)
                     .field("fogStartDistances", &CameraColorSwitcher::fogStartDistances)
                     .field("fogEndDistances", &CameraColorSwitcher::fogEndDistances)
                     .field("directionalLightColors", &CameraColorSwitcher::directionalLightColors)
                     .field("dayFogDensity", &CameraColorSwitcher::dayFogDensity)
                     .field("nightFogDensity", &CameraColorSwitcher::nightFogDensity)
                     .method("SwitchSkybox", &CameraColorSwitcher::SwitchSkybox)
                     .method("ApplyTimeOfDay", &CameraColorSwitcher::ApplyTimeOfDay);
}  // namespace
