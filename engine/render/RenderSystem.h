// Global render state: fog, ambient light, sky and sun (RenderSettings) and the
// quality levels with their shadow settings and render-pipeline assets
// (QualitySettings), held by the RenderSystem of the world.
//
//   renderSettings().fog = true;
//   qualitySettings().setQualityLevel(2);
//
// Without a RenderSystem in the world (tests of game logic that draw nothing)
// the two facades hand out a scratch instance that is reset to the defaults on
// every call: writes go nowhere, reads give the defaults, nothing is logged.
//
// A scene sets its look at load with a SceneLighting component, whose fields
// (the RenderSettings names) are copied into the render settings when it is
// created. The last scene loaded with one sets the look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/EnumField.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };
template <> struct EnumNames<FogMode> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Linear", "Exponential", "ExponentialSquared"};
};

// Skybox: lit from the sky material; Trilight: sky, equator and ground colours; Flat: one colour.
enum class AmbientMode { Skybox, Trilight, Flat };
template <> struct EnumNames<AmbientMode> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Skybox", "Trilight", "Flat"};
};

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;  // exponential modes; kept but unused under linear fog
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};  // the flat colour; the sky colour under Trilight
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1.0f;
    std::shared_ptr<Material> skybox;  // a "Skybox" material, or none (the camera's background)
    Ref<Light> sun;                    // may be unset
};

enum class ShadowQuality { Disable, HardOnly, All };
template <> struct EnumNames<ShadowQuality> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Disable", "HardOnly", "All"};
};

enum class ShadowResolution { Low, Medium, High, VeryHigh };
template <> struct EnumNames<ShadowResolution> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 4> names{"Low", "Medium", "High", "VeryHigh"};
};

// One quality level: its name, the shadow settings it brings when it is chosen,
// and its render-pipeline asset (none: the default pipeline applies).
struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    float shadowDistance = 50.0f;
    std::shared_ptr<RenderPipelineAsset> renderPipeline;
};

class QualitySettings {
public:
    // Levels "Low", "Medium" and "High", starting at "High".
    QualitySettings();

    std::vector<std::string> names() const;
    int levelCount() const { return static_cast<int>(levels_.size()); }
    int qualityLevel() const { return current_; }
    // Switches to a level and takes its shadow settings. An index outside the
    // levels is refused with a warning and changes nothing.
    void setQualityLevel(int index, bool applyExpensiveChanges = true);
    // False after a switch that asked to leave the costly changes for later.
    bool expensiveChangesApplied() const { return expensiveApplied_; }

    // The live shadow settings; a level switch overwrites them with the level's own.
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    float shadowDistance = 50.0f;

    // The pipeline asset of the current level (settable), of any level, and the
    // one used by levels without their own.
    std::shared_ptr<RenderPipelineAsset> renderPipeline() const { return levels_[static_cast<size_t>(current_)].renderPipeline; }
    void setRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset);
    std::shared_ptr<RenderPipelineAsset> renderPipelineAt(int level) const;
    // Sets the asset of one level; an index outside the levels changes nothing.
    void setRenderPipelineAt(int level, std::shared_ptr<RenderPipelineAsset> asset);
    std::shared_ptr<RenderPipelineAsset> defaultRenderPipeline;
    // What draws now: the current level's asset, else the default one (may be null).
    std::shared_ptr<RenderPipelineAsset> activeRenderPipeline() const;

    const std::vector<QualityLevel>& levels() const { return levels_; }
    // Replaces the level list (project data); an empty list is refused. The
    // current index is kept when it still exists, otherwise the last level is taken.
    void setLevels(std::vector<QualityLevel> levels);

private:
    std::vector<QualityLevel> levels_;
    int current_ = 0;
    bool expensiveApplied_ = true;
};

class RenderSystem : public EngineSystem {
public:
    RenderSettings settings;
    QualitySettings quality;
};

// The current world's render settings and quality settings (see above for a world without a RenderSystem).
RenderSettings& renderSettings();
QualitySettings& qualitySettings();

class SceneLighting : public Component {
public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1.0f;
    std::shared_ptr<Material> skybox;
    Ref<Light> sun;

    void awake() override;
    // Copies the fields into the render settings (also callable from the scene as "Apply").
    void Apply();
};
