/*
 * Decides how coarsely small shapes are drawn and folds several boxes into one. The scale from
 * DrawScale turns world sizes into pixels, which meshDetail and thinPart compare with fixed
 * thresholds. The two merging functions work in the axes of their first box, found by axesOf, and
 * write the output only once every test has passed, so a refusal leaves it untouched.
 */
#include "engine/render/gl/DrawDetail.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/PrimitiveMeshes.h"

float DrawScale::at(Vec3 p) const {
    if (!perspective) return pixelsPerUnit;
    // The floor on the depth keeps points beside or behind the eye from dividing by zero or going
    // negative; they get a very large scale and so count as big.
    return pixelsPerUnit / std::max(Vec3::Dot(p - eye, forward), 1e-3f);
}

int meshDetail(PrimitiveType primitive, float radiusPixels) {
    if (primitive == PrimitiveType::Box || primitive == PrimitiveType::Plane) return 0;
    // Each level's outline lies within about half a pixel of a circle below its threshold: 16 and 8
    // segments stray by 2 % and 8 % of the radius (the third level has fewer rings than the second),
    // 4 segments by 29 %.
    static constexpr float kBelow[kPrimitiveDetails - 1] = {kFineDetailPixels, 3.5f, 1.75f};
    // The thresholds fall from level to level, so the first one the radius reaches ends the
    // search: 3 pixels is below 6 and 3.5 but not 1.75, giving level 2. Exactly 6 pixels stays at
    // level 0.
    int level = 0;
    while (level < kPrimitiveDetails - 1 && radiusPixels < kBelow[level]) ++level;
    return level;
}

namespace {
struct BoxAxes {
    std::array<Vec3, 3> axis;    // unit
    std::array<float, 3> size{};  // along each axis
    Vec3 centre;
};

BoxAxes axesOf(const MeshInstance& m) {
    BoxAxes b;
    b.centre = m.model.translation();
    for (int k = 0; k < 3; ++k) {
        const Vec3 c = m.model.column(k);
        b.size[static_cast<size_t>(k)] = c.magnitude();
        // A flattened side gets a zero axis instead of a division by zero; callers refuse such
        // boxes by testing the size.
        b.axis[static_cast<size_t>(k)] = b.size[static_cast<size_t>(k)] > 0 ? c / b.size[static_cast<size_t>(k)] : Vec3{};
    }
    return b;
}

bool same(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

// The same look but perhaps for the colour.
bool sameFinish(const MeshInstance& a, const MeshInstance& b) {
    // Alpha must still match although the colours may differ, and neither shape may already carry
    // a band, since the result has room for just one.
    return same(a.emission, b.emission) && a.color.a == b.color.a && a.unlit == b.unlit && !a.transparent &&
           !b.transparent && a.castShadows == b.castShadows && a.receiveShadows == b.receiveShadows &&
           a.layer == b.layer && a.bandFrom == MeshInstance::kNoBand && b.bandFrom == MeshInstance::kNoBand;
}

bool sameLook(const MeshInstance& a, const MeshInstance& b) {
    return same(a.color, b.color) && same(a.emission, b.emission) && a.unlit == b.unlit && !a.transparent &&
           !b.transparent && a.castShadows == b.castShadows && a.receiveShadows == b.receiveShadows &&
           a.layer == b.layer;
}
}  // namespace

bool mergeStacked(const MeshInstance& a, const MeshInstance& b, MeshInstance& out, float within) {
    if (a.primitive != PrimitiveType::Box || b.primitive != PrimitiveType::Box || !sameLook(a, b)) return false;
    const BoxAxes A = axesOf(a), B = axesOf(b);
    // Axes are compared pairwise and with their sign, to within about 0.8 degrees. A box turned a
    // quarter or half turn is refused even if it would fill the same space.
    for (size_t k = 0; k < 3; ++k)
        if (A.size[k] <= 0 || B.size[k] <= 0 || Vec3::Dot(A.axis[k], B.axis[k]) < 0.9999f) return false;
    const Vec3 d = B.centre - A.centre;
    std::array<float, 3> along{};
    for (size_t k = 0; k < 3; ++k) along[k] = Vec3::Dot(d, A.axis[k]);
    int stack = -1;
    for (size_t k = 0; k < 3; ++k) {
        const float touching = 0.5f * (A.size[k] + B.size[k]);
        // The centres must lie half the summed sizes apart, to within 2 %. Should two axes
        // qualify, the last is taken, and the offset test below then refuses the pair because of
        // the other.
        if (std::fabs(std::fabs(along[k]) - touching) <= 0.02f * touching) stack = static_cast<int>(k);
    }
    if (stack < 0) return false;
    for (size_t k = 0; k < 3; ++k) {
        if (static_cast<int>(k) == stack) {
            // A gap (or an overlap) between the two faces that meet.
            if (within >= 0 && std::fabs(std::fabs(along[k]) - 0.5f * (A.size[k] + B.size[k])) > within) return false;
            continue;
        }
        const float wide = std::max(A.size[k], B.size[k]);
        // Across the stack, widths 1 and 0.8 still pass, and the centres may be off by a tenth of
        // the wider one.
        if (std::min(A.size[k], B.size[k]) < 0.8f * wide || std::fabs(along[k]) > 0.1f * wide) return false;
        // How far the holding box reaches past the narrower one on its far side.
        if (within >= 0 && 0.5f * std::fabs(A.size[k] - B.size[k]) + std::fabs(along[k]) > within) return false;
    }
    // Takes over the look of a; the matrix columns, normal matrix and bounds are all rewritten
    // below.
    out = a;
    Vec3 centre = A.centre;
    float largest = 0;
    for (size_t k = 0; k < 3; ++k) {
        // The interval covering both boxes, measured from A's centre. With heights 1 and 0.6 and B
        // 0.8 higher, it runs from -0.5 to 1.1: size 1.6, centre moved by 0.3.
        const float lo = std::min(-0.5f * A.size[k], along[k] - 0.5f * B.size[k]);
        const float hi = std::max(0.5f * A.size[k], along[k] + 0.5f * B.size[k]);
        centre = centre + A.axis[k] * (0.5f * (lo + hi));
        const Vec3 c = A.axis[k] * (hi - lo);
        out.model.at(0, static_cast<int>(k)) = c.x;
        out.model.at(1, static_cast<int>(k)) = c.y;
        out.model.at(2, static_cast<int>(k)) = c.z;
        largest = std::max(largest, hi - lo);
    }
    out.model.at(0, 3) = centre.x;
    out.model.at(1, 3) = centre.y;
    out.model.at(2, 3) = centre.z;
    out.normalMatrix = out.model.normalMatrix();
    out.center = centre;
    out.radius = primitiveBoundingRadius(PrimitiveType::Box) * largest;
    return true;
}

bool bandOnTop(const MeshInstance& body, const MeshInstance& top, MeshInstance& out) {
    if (body.primitive != PrimitiveType::Box || !sameFinish(body, top)) return false;
    const BoxAxes B = axesOf(body);
    for (float s : B.size)
        if (s <= 0) return false;
    // The top shape's half extent along each of the body's axes (its unit box's, turned).
    std::array<float, 3> half{};
    // Summing the absolute projections of all three columns gives the reach of the turned box, so
    // the top need not share the body's axes.
    for (size_t k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) half[k] += 0.5f * std::fabs(Vec3::Dot(top.model.column(c), B.axis[k]));
    const Vec3 d = top.model.translation() - B.centre;
    const float bodyTop = 0.5f * B.size[1];
    const float bottom = Vec3::Dot(d, B.axis[1]) - half[1];
    // The top may float above the body or sink into it by up to a tenth of the body's height.
    if (std::fabs(bottom - bodyTop) > 0.1f * B.size[1]) return false;
    for (size_t k : {size_t{0}, size_t{2}})
        if (std::fabs(Vec3::Dot(d, B.axis[k])) > 0.5f * B.size[k] || half[k] > 0.75f * B.size[k]) return false;
    const float lo = -0.5f * B.size[1], hi = std::max(bodyTop, Vec3::Dot(d, B.axis[1]) + half[1]);
    const float height = hi - lo;
    // Columns 0 and 2 stay as they are, so the band gets the body's width and depth, whatever
    // those of the top were.
    out = body;
    const Vec3 centre = B.centre + B.axis[1] * (0.5f * (lo + hi));
    const Vec3 c = B.axis[1] * height;
    out.model.at(0, 1) = c.x;
    out.model.at(1, 1) = c.y;
    out.model.at(2, 1) = c.z;
    out.model.at(0, 3) = centre.x;
    out.model.at(1, 3) = centre.y;
    out.model.at(2, 3) = centre.z;
    out.normalMatrix = out.model.normalMatrix();
    out.center = centre;
    out.radius = primitiveBoundingRadius(PrimitiveType::Box) * std::max({B.size[0], height, B.size[2]});
    out.band = top.color;
    // Where the band starts in the unit box, whose Y runs from -0.5 to 0.5. A body of height 1
    // with a top reaching 0.9 above its centre gives height 1.4, middle 0.2 and (0.5 - 0.2) / 1.4,
    // about 0.21.
    out.bandFrom = (bodyTop - 0.5f * (lo + hi)) / height;
    return true;
}

bool thinPart(const MeshInstance& m, float pixelsPerUnit) {
    if (m.primitive != PrimitiveType::Box) return false;
    std::array<float, 3> size{m.model.column(0).magnitude(), m.model.column(1).magnitude(),
                              m.model.column(2).magnitude()};
    std::sort(size.begin(), size.end());
    // After sorting, the middle size is the wider of the two narrow sides, so testing it covers
    // both. At 10 pixels per unit, 0.1 x 0.12 x 1 is thin (1.2 pixels) and 0.1 x 0.13 x 1 is not.
    return size[1] * pixelsPerUnit < kThinPartPixels;
}
