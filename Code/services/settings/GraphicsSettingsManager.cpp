/*
 * Turns a graphics level into a render pipeline, fog, sun shadows and check marks. The loaded
 * level and the button clicks both go through SetGraphicsLevel, which records and saves the level
 * before applying it. The pipeline part is handed to the gleam controller, while fog and shadows
 * come from a table indexed by the level. awake settles which manager is Instance; start then
 * loads the level and wires the buttons.
 */
#include "Code/services/settings/GraphicsSettingsManager.h"

#include "Code/services/settings/GleamGraphicsController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
// Fog and the sun's shadows per level.
struct LevelLook {
    bool fog;
    LightShadows shadows;
};
// Indexed by the enum's number, so the rows must stay in the order of GraphicsLevel; a new level
// needs a row here and a wider bound in LookOf.
constexpr LevelLook kLooks[] = {
    {false, LightShadows::None},  // Low
    {true, LightShadows::Hard},   // Medium
    {true, LightShadows::Soft},   // High
};

const LevelLook* LookOf(GraphicsLevel level) {
    // The level may be a cast of any saved int, hence the range check: 2 gives the soft-shadow
    // row, while 3 or -1 gives null and the caller leaves fog and shadows as they are.
    int i = static_cast<int>(level);
    return i >= 0 && i < 3 ? &kLooks[i] : nullptr;
}

void ShowIf(const Ref<GameObject>& mark, bool shown) {
    if (GameObject* g = mark.get()) g->setActive(shown);
}
}  // namespace

void GraphicsSettingsManager::awake() {
    if (Instance && Instance.get() != this) {
        // This removes the whole object, not just the component, so anything else on the
        // duplicate's object goes with it. The early return leaves Instance on the first manager.
        destroy(&gameObject());
        return;
    }
    Instance = this;
}

void GraphicsSettingsManager::start() {
    // defaultLevel counts only while the key is missing. The call below writes the key at once, so
    // a default changed later does not affect a player who has already run this.
    int saved = PlayerPrefs::GetInt(PREF_KEY, static_cast<int>(defaultLevel));
    SetGraphicsLevel(static_cast<GraphicsLevel>(saved));

    if (Button* b = lowButton.get()) b->onClick.addListener([this] { SetGraphicsLevel(GraphicsLevel::Low); });
    if (Button* b = mediumButton.get()) b->onClick.addListener([this] { SetGraphicsLevel(GraphicsLevel::Medium); });
    if (Button* b = highButton.get()) b->onClick.addListener([this] { SetGraphicsLevel(GraphicsLevel::High); });
}

void GraphicsSettingsManager::SetGraphicsLevel(GraphicsLevel level) {
    currentLevel_ = level;
    PlayerPrefs::SetInt(PREF_KEY, static_cast<int>(level));
    PlayerPrefs::Save();
    ApplyGraphicsSettings(level);
    UpdateCheckIcons(level);
}

void GraphicsSettingsManager::ApplyGraphicsSettings(GraphicsLevel level) {
    // A missing controller costs only the pipeline switch; fog, shadows and marks are still
    // applied.
    if (GleamGraphicsController* gleam = gleamController.get()) gleam->ApplyGleamQuality(level);
    else Log::error("GraphicsSettingsManager: gleamController is not set");

    if (const LevelLook* look = LookOf(level)) {
        renderSettings().fog = look->fog;
        if (Light* sun = mainLight.get()) sun->shadows = look->shadows;
    }
    UpdateCheckIcons(level);
}

// Each mark is set from its own comparison, so at most one is shown, and a level outside the enum
// hides all that are set.
void GraphicsSettingsManager::UpdateCheckIcons(GraphicsLevel level) {
    ShowIf(lowCheck, level == GraphicsLevel::Low);
    ShowIf(mediumCheck, level == GraphicsLevel::Medium);
    ShowIf(highCheck, level == GraphicsLevel::High);
}

namespace {
const auto reg = ComponentType<GraphicsSettingsManager>("GraphicsSettingsManager")
                     .field("lowButton", &GraphicsSettingsManager::lowButton)
                     .field("mediumButton", &GraphicsSettingsManager::mediumButton)
                     .field("highButton", &GraphicsSettingsManager::highButton)
                     .field("lowCheck", &GraphicsSettingsManager::lowCheck)
                     .field("mediumCheck", &GraphicsSettingsManager::mediumCheck)
                     .field("highCheck", &GraphicsSettingsManager::highCheck)
                     .field("mainLight", &GraphicsSettingsManager::mainLight)
                     .field("defaultLevel", &GraphicsSettingsManager::defaultLevel)
                     .field("gleamController", &GraphicsSettingsManager::gleamController)
                     .method("SetGraphicsLevel", &GraphicsSettingsManager::SetGraphicsLevel);
}  // namespace
