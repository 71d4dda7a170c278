// What one picture of the real game's window adds over another: how many
// pixels changed, where, and in which of the car paints. For the window tests
// that show an object and hide it again.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "tests/engine/render/gl/GlTestSupport.h"

namespace picturediff {

using gltest::Picture;
using gltest::Rgb;

// The car paints, by car index.
constexpr std::array<Rgb, 5> kPaints{{{230, 60, 50}, {40, 120, 220}, {250, 190, 40}, {60, 180, 90}, {160, 80, 200}}};

// The paint whose hue a strongly coloured pixel has, or -1 for greys, whites and blacks.
inline int PaintOf(const Rgb& c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 60) return -1;
    int best = -1;
    double bestGap = 1e9;
    for (size_t i = 0; i < kPaints.size(); ++i) {
        // Compare the colours as directions, so that shade and light do not count.
        const Rgb& p = kPaints[i];
        const double a = std::sqrt(double(c.r * c.r + c.g * c.g + c.b * c.b));
        const double b = std::sqrt(double(p.r * p.r + p.g * p.g + p.b * p.b));
        const double gap = std::abs(c.r / a - p.r / b) + std::abs(c.g / a - p.g / b) + std::abs(c.b / a - p.b / b);
        if (gap < bestGap) bestGap = gap, best = static_cast<int>(i);
    }
    return best;
}

struct Changed {
    int count = 0;
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    std::array<int, 5> paints{};  // changed pixels of each paint in the first picture
};

// The pixels of `shown` that differ from `hidden`, within the rectangle [x0, x1) x [y0, y1).
inline Changed Compare(const Picture& shown, const Picture& hidden, int x0 = 0, int y0 = 0, int x1 = INT_MAX,
                       int y1 = INT_MAX) {
    Changed c;
    for (int y = std::max(y0, 0); y < std::min(y1, shown.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, shown.width); ++x) {
            const Rgb a = shown.at(x, y);
            if (gltest::distance(a, hidden.at(x, y)) <= 24) continue;
            ++c.count;
            c.left = std::min(c.left, x), c.right = std::max(c.right, x);
            c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
            if (int paint = PaintOf(a); paint >= 0) ++c.paints[static_cast<size_t>(paint)];
        }
    return c;
}

// The changed pixels are above all the paint of car `car`: more than `least` of them, and five times as
// many as of any other car's paint.
inline void ExpectMostlyPaintOf(const Changed& c, int car, int least) {
    const int own = c.paints[static_cast<size_t>(car)];
    EXPECT_GT(own, least);
    for (int other = 0; other < 5; ++other) {
        if (other == car) continue;
        EXPECT_LT(c.paints[static_cast<size_t>(other)] * 5, own) << "paint of car " << other;
    }
}

}  // namespace picturediff
