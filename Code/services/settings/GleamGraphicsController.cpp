#include "Code/services/settings/GleamGraphicsController.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Registry.h"

void GleamGraphicsController::ApplyGleamQuality(GraphicsLevel level) {
    std::shared_ptr<RenderPipelineAsset> selected;
    switch (level) {
        case GraphicsLevel::Low: selected = lowAsset; break;
        case GraphicsLevel::Medium: selected = mediumAsset; break;
        case GraphicsLevel::High: selected = highAsset; break;
    }
    if (!selected) {
        Log::warning("Selected Gleam Asset is null.");
        return;
    }
    // Every quality level draws with the graphics level's asset, so the quality
    // settings, whenever they switch the level, keep the graphics level in force.
    QualitySettings& quality = qualitySettings();
    for (int qualityLevel = 0; qualityLevel < quality.levelCount(); ++qualityLevel)
        quality.setRenderPipelineAt(qualityLevel, selected);
}

namespace {
const auto reg = ComponentType<GleamGraphicsController>("GleamGraphicsController")
                     .field("lowAsset", &GleamGraphicsController::lowAsset)
                     .field("mediumAsset", &GleamGraphicsController::mediumAsset)
                     .field("highAsset", &GleamGraphicsController::highAsset)
                     .method("ApplyGleamQuality", &GleamGraphicsController::ApplyGleamQuality);
}  // namespace
