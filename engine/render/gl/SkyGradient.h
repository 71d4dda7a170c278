// The sky drawn behind a camera that clears to the skybox: a vertical gradient
// of the sky material, from its horizon colour at eye level up to its top
// colour overhead, and down to its ground colour below the horizon, times its
// exposure. The renderer's sky shader computes the same curve per pixel.
#pragma once

#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

// Steepness of the two halves: the colour leaves the horizon quickly.
inline constexpr float kSkyUpperExponent = 3.0f;
inline constexpr float kSkyLowerExponent = 8.0f;

// dirY: the height part of the unit view direction, -1 (straight down) .. 1 (straight up).
inline Color skyGradient(const Material& sky, float dirY) {
    dirY = Mathf::Clamp(dirY, -1.0f, 1.0f);
    Color c;
    if (dirY >= 0.0f) {
        const float t = 1.0f - std::pow(1.0f - dirY, kSkyUpperExponent);
        c = Color::Lerp(sky.horizonColor, sky.topColor, t);
    } else {
        const float t = 1.0f - std::pow(1.0f + dirY, kSkyLowerExponent);
        c = Color::Lerp(sky.horizonColor, sky.groundColor, t);
    }
    const float e = sky.exposure;
    return {Mathf::Clamp01(c.r * e), Mathf::Clamp01(c.g * e), Mathf::Clamp01(c.b * e), 1.0f};
}
