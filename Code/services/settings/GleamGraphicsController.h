// Switches the render-pipeline settings asset to the one of a graphics level.
//
// Scene fields:
//   lowAsset, mediumAsset, highAsset   render-pipeline asset paths (e.g. "pipelines/gleam_low.pipeline.json")
#pragma once

#include <memory>

#include "Code/services/settings/GraphicsLevel.h"
#include "engine/core/Component.h"

class RenderPipelineAsset;

class GleamGraphicsController : public Component {
public:
    std::shared_ptr<RenderPipelineAsset> lowAsset;
    std::shared_ptr<RenderPipelineAsset> mediumAsset;
    std::shared_ptr<RenderPipelineAsset> highAsset;

    // Makes the level's asset the pipeline of the engine's current quality level;
    // without one (or for an unknown level) it warns and changes nothing.
    void ApplyGleamQuality(GraphicsLevel level);
};
