// Materials and render-pipeline settings: asset files under assets/materials/.
//
// A material file (materials/*.mat.json):
//   {"shader": "Standard", "color": "#E63C32", "emission": [0, 0, 0]}
// A sky material uses the "Skybox" shader and its gradient colours:
//   {"shader": "Skybox", "topColor": [0.2, 0.4, 0.9], "horizonColor": "#F0C8A0",
//    "groundColor": [0.3, 0.3, 0.3], "exposure": 1.2}
// Colours are [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)". Every key is optional;
// an unknown key or a bad value makes the file broken (the asset store logs it).
//
// A render-pipeline settings file (one per quality level):
//   {"name": "Medium", "renderScale": 1.0, "msaa": 2, "hdr": false, "shadowsEnabled": true}
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"

class Material : public Asset {
public:
    std::string shader = "Standard";
    Color color = Color::white();
    Color emission = Color::black();
    // "Skybox" shader: a vertical gradient from the top colour through the horizon to the ground.
    Color topColor{0.25f, 0.45f, 0.85f, 1.0f};
    Color horizonColor{0.85f, 0.9f, 0.95f, 1.0f};
    Color groundColor{0.35f, 0.35f, 0.38f, 1.0f};
    float exposure = 1.0f;

    bool isSkybox() const { return shader == "Skybox"; }
    // An independent copy, named "<name> (Instance)", not tied to a file.
    std::shared_ptr<Material> instantiate() const;

    static std::shared_ptr<Material> fromJson(const std::string& text, const std::string& path);
    static std::shared_ptr<Material> loadAsset(const std::string& fullPath, const std::string& path);
};

class RenderPipelineAsset : public Asset {
public:
    float renderScale = 1.0f;  // 0.25..2, fraction of the window resolution drawn
    int msaa = 1;              // 1, 2, 4 or 8 samples
    bool hdr = false;
    bool shadowsEnabled = true;

    static std::shared_ptr<RenderPipelineAsset> fromJson(const std::string& text, const std::string& path);
    static std::shared_ptr<RenderPipelineAsset> loadAsset(const std::string& fullPath, const std::string& path);
};
