// A picture for UI images and dropdown options. A sprite file is either a
// picture itself (any file that is not .json), or a small JSON description:
//   {"image": "ui/flags/ko.png", "color": [1, 1, 1, 1], "name": "Korean flag"}
// where every key is optional: {"color": "#FF0000"} is a plain red sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"

class Sprite : public Asset {
public:
    Color color = Color::white();  // tint the picture is drawn with
    std::string image;             // picture file relative to the assets folder; empty for a plain colour

    // Throws std::runtime_error when the file is missing or its description is broken.
    static std::shared_ptr<Sprite> loadAsset(const std::string& fullPath, const std::string& path);
    // A plain-colour sprite made in code.
    static std::shared_ptr<Sprite> solid(Color color, std::string name = "solid");
};
