/*
 * Applies a quality level to the engine, stores it and marks the chosen button. start and the
 * three fixed setters all feed ApplyQualitySettings, so a loaded level goes through the same steps
 * as a chosen one. No click listeners are added here, because the scene binds the buttons.
 */
#include "Code/services/settings/QualityManager.h"

#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
constexpr const char* kQualityKey = "QualityLevel";

struct ShadowRow {
    ShadowQuality shadows;
    ShadowResolution resolution;
    float distance;
};
// The row number is the quality level, so the order matters: level 1 gives hard shadows at medium
// resolution up to a distance of 75.
constexpr ShadowRow kShadowRows[] = {
    {ShadowQuality::Disable, ShadowResolution::Low, 30.0f},
    {ShadowQuality::HardOnly, ShadowResolution::Medium, 75.0f},
    {ShadowQuality::All, ShadowResolution::VeryHigh, 150.0f},
};

void ShowMark(const Ref<Button>& button, bool shown) {
    Button* b = button.get();
    if (!b) return;
    // A null first child is skipped, as is an unset button, so a missing mark does not stop the
    // others from updating.
    if (GameObject* mark = b->gameObject().child(0)) mark->setActive(shown);
}
}  // namespace

// With no stored level the medium one is applied, and applying it also writes the key.
void QualityManager::start() { ApplyQualitySettings(PlayerPrefs::GetInt(kQualityKey, 1)); }

void QualityManager::SetHighQuality() { ApplyQualitySettings(2); }
void QualityManager::SetMediumQuality() { ApplyQualitySettings(1); }
void QualityManager::SetLowQuality() { ApplyQualitySettings(0); }

void QualityManager::ApplyQualitySettings(int qualityLevel) {
    QualitySettings& quality = qualitySettings();
    quality.setQualityLevel(qualityLevel, true);
    // The shadow fields are written after the level switch, so the table's values are the ones
    // left in place. A level outside the table, such as 5, has no row: the shadow fields are not
    // written here, 5 is still stored, and none of the three marks is shown.
    if (qualityLevel >= 0 && qualityLevel < 3) {
        const ShadowRow& row = kShadowRows[qualityLevel];
        quality.shadows = row.shadows;
        quality.shadowResolution = row.resolution;
        quality.shadowDistance = row.distance;
    }
    PlayerPrefs::SetInt(kQualityKey, qualityLevel);
    ShowMark(highQualityButton, qualityLevel == 2);
    ShowMark(mediumQualityButton, qualityLevel == 1);
    ShowMark(lowQualityButton, qualityLevel == 0);
}

namespace {
const auto reg = ComponentType<QualityManager>("QualityManager")
                     .field("highQualityButton", &QualityManager::highQualityButton)
                     .field("mediumQualityButton", &QualityManager::mediumQualityButton)
                     .field("lowQualityButton", &QualityManager::lowQualityButton)
                     .method("SetHighQuality", &QualityManager::SetHighQuality)
                     .method("SetMediumQuality", &QualityManager::SetMediumQuality)
                     .method("SetLowQuality", &QualityManager::SetLowQuality)
                     .method("ApplyQualitySettings", &QualityManager::ApplyQualitySettings);
}  // namespace
