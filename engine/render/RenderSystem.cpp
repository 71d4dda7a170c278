/*
 * Holds the quality levels and gives access to the render and quality settings of the running
 * world. Choosing a level copies its shadow values into the live fields, while its render pipeline
 * stays in the level's entry. SceneLighting carries a scene's fog, ambient, sky and sun values and
 * copies them into the render settings when it awakes or when Apply is called.
 */
#include "engine/render/RenderSystem.h"

#include "engine/scene/Registry.h"

QualitySettings::QualitySettings() {
    levels_ = {
        {"Low", ShadowQuality::Disable, ShadowResolution::Low, 20.0f, nullptr},
        {"Medium", ShadowQuality::HardOnly, ShadowResolution::Medium, 50.0f, nullptr},
        {"High", ShadowQuality::All, ShadowResolution::High, 150.0f, nullptr},
    };
    // Selects the last level, index 2 or "High", through the normal path so that the live shadow
    // fields are filled too.
    setQualityLevel(static_cast<int>(levels_.size()) - 1);
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    out.reserve(levels_.size());
    for (const auto& l : levels_) out.push_back(l.name);
    return out;
}

// An index outside the list changes nothing. A valid one overwrites the live shadow fields, so
// values set on them by hand are lost even when the level stays the same.
void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= levelCount()) {
        Log::warning(fmt::format("Quality level {} does not exist (levels 0 to {}); the level stays {}", index,
                                 levelCount() - 1, current_));
        return;
    }
    current_ = index;
    expensiveApplied_ = applyExpensiveChanges;
    const QualityLevel& l = levels_[static_cast<size_t>(index)];
    shadows = l.shadows;
    shadowResolution = l.shadowResolution;
    shadowDistance = l.shadowDistance;
}

void QualitySettings::setRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset) {
    // Stored in the level's own entry, so it is found again when that level is chosen later.
    levels_[static_cast<size_t>(current_)].renderPipeline = std::move(asset);
}

std::shared_ptr<RenderPipelineAsset> QualitySettings::renderPipelineAt(int level) const {
    if (level < 0 || level >= levelCount()) return nullptr;
    return levels_[static_cast<size_t>(level)].renderPipeline;
}

void QualitySettings::setRenderPipelineAt(int level, std::shared_ptr<RenderPipelineAsset> asset) {
    if (level < 0 || level >= levelCount()) return;
    levels_[static_cast<size_t>(level)].renderPipeline = std::move(asset);
}

// The current level's own pipeline wins over the default; the result is null when neither is set.
std::shared_ptr<RenderPipelineAsset> QualitySettings::activeRenderPipeline() const {
    auto own = renderPipeline();
    return own ? own : defaultRenderPipeline;
}

void QualitySettings::setLevels(std::vector<QualityLevel> levels) {
    // At least one level must remain, because current_ has to index an entry of levels_.
    if (levels.empty()) {
        Log::warning("An empty list of quality levels was refused");
        return;
    }
    levels_ = std::move(levels);
    // With level 2 current and a new list of two, the index drops to 1. The call below is needed
    // even for an unchanged index, to load the new list's shadow values into the live fields.
    if (current_ >= levelCount()) current_ = levelCount() - 1;
    setQualityLevel(current_);
}

namespace {
RenderSystem* currentRenderSystem() {
    World* w = World::currentOrNull();
    return w ? w->system<RenderSystem>() : nullptr;
}
}  // namespace

RenderSettings& renderSettings() {
    if (RenderSystem* sys = currentRenderSystem()) return sys->settings;
    static RenderSettings scratch;
    // Reset on each call, so without a render system callers read defaults, and what they write is
    // gone at the next call.
    scratch = RenderSettings{};
    return scratch;
}

QualitySettings& qualitySettings() {
    if (RenderSystem* sys = currentRenderSystem()) return sys->quality;
    static QualitySettings scratch;
    scratch = QualitySettings{};
    return scratch;
}

void SceneLighting::awake() { Apply(); }

// This is a one-time copy: a field changed on the component later does not reach the render
// settings until Apply runs again, and of several components the last one applied wins.
void SceneLighting::Apply() {
    RenderSettings& rs = renderSettings();
    rs.fog = fog;
    rs.fogMode = fogMode;
    rs.fogColor = fogColor;
    rs.fogDensity = fogDensity;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
    rs.ambientMode = ambientMode;
    rs.ambientLight = ambientLight;
    rs.ambientEquatorColor = ambientEquatorColor;
    rs.ambientGroundColor = ambientGroundColor;
    rs.ambientIntensity = ambientIntensity;
    rs.skybox = skybox;
    rs.sun = sun;
}

namespace {
const auto regLighting = ComponentType<SceneLighting>("SceneLighting")
                             .field("fog", &SceneLighting::fog)
                             .field("fogMode", &SceneLighting::fogMode)
                             .field("fogColor", &SceneLighting::fogColor)
                             .field("fogDensity", &SceneLighting::fogDensity)
                             .field("fogStartDistance", &SceneLighting::fogStartDistance)
                             .field("fogEndDistance", &SceneLighting::fogEndDistance)
                             .field("ambientMode", &SceneLighting::ambientMode)
                             .field("ambientLight", &SceneLighting::ambientLight)
                             .field("ambientEquatorColor", &SceneLighting::ambientEquatorColor)
                             .field("ambientGroundColor", &SceneLighting::ambientGroundColor)
                             .field("ambientIntensity", &SceneLighting::ambientIntensity)
                             .field("skybox", &SceneLighting::skybox)
                             .field("sun", &SceneLighting::sun)
                             .method("Apply", &SceneLighting::Apply);
}  // namespace
