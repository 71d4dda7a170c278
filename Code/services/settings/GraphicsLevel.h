// The graphics level chosen in the settings: how much the device spends on the
// picture (render pipeline, fog, the sun's shadows). Stored as a 32-bit integer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/scene/EnumField.h"

enum class GraphicsLevel : std::int32_t { Low = 0, Medium = 1, High = 2 };

template <> struct EnumNames<GraphicsLevel> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 3> names{"Low", "Medium", "High"};
};
