#include "engine/render/gl/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

namespace {
// Low-poly on purpose: the look is flat shapes, and every vertex is work for a software renderer.
// Each detail level has fewer segments for round shapes drawn small (far away).
struct Detail {
    int segments;  // around the Y axis
    int rings;     // pole to pole (sphere)
    int capRings;  // pole to equator (capsule ends)
};
constexpr Detail kDetails[kPrimitiveDetails] = {{16, 10, 5}, {8, 6, 3}, {8, 4, 2}, {4, 2, 1}};

void addVertex(MeshData& m, Vec3 p, Vec3 n, float cap = 0) {
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, cap});
}

// Two triangles a-b-c, a-c-d of a quad given counter-clockwise from outside.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

struct Face {
    Vec3 n, u, v;  // normal and the two in-plane axes, u x v = n
};

MeshData box() {
    MeshData m;
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const Vec3 c = f.n * 0.5f;
        addVertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n);
        addVertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n);
        addVertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n);
        addVertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n);
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

// A box whose sides are cut in two across local Y, for a far figure drawn as one box with a band
// of a second colour at the top (its head). Each vertex's tag says where it goes in the shader:
// 0 as it is, 1 to the band's height in the first colour, 2 to the band's height in the band's
// colour, 3 as it is in the band's colour. Drawn without moving (the cut at the middle), it is
// the plain box.
MeshData bandedBox() {
    MeshData m;
    const Vec3 sides[4][2] = {{{1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {-1, 0, 0}}, {{-1, 0, 0}, {0, 0, -1}}, {{0, 0, -1}, {1, 0, 0}}};
    for (const auto& side : sides) {
        const Vec3 n = side[0], u = side[1];  // u runs counter-clockwise seen from outside with +Y up
        const Vec3 c = n * 0.5f;
        // Lower half then upper half, each a quad wound counter-clockwise from outside.
        const float tags[2][2] = {{0, 1}, {2, 3}};
        const float ys[2][2] = {{-0.5f, 0}, {0, 0.5f}};
        for (int half = 0; half < 2; ++half) {
            const auto base = static_cast<std::uint32_t>(m.vertices.size());
            const float y0 = ys[half][0], y1 = ys[half][1];
            addVertex(m, c - u * 0.5f + Vec3{0, y0, 0}, n, tags[half][0]);
            addVertex(m, c - u * 0.5f + Vec3{0, y1, 0}, n, tags[half][1]);
            addVertex(m, c + u * 0.5f + Vec3{0, y1, 0}, n, tags[half][1]);
            addVertex(m, c + u * 0.5f + Vec3{0, y0, 0}, n, tags[half][0]);
            addQuad(m, base, base + 1, base + 2, base + 3);
        }
    }
    const Face caps[] = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (const Face& f : caps) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const Vec3 c = f.n * 0.5f;
        const float tag = f.n.y > 0 ? 3.0f : 0.0f;
        addVertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n, tag);
        addVertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n, tag);
        addVertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n, tag);
        addVertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n, tag);
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    return m;
}

Vec3 ringDirection(int segment, int segments) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(segment) / static_cast<float>(segments);
    // Counter-clockwise seen from above (+Y) in this left-handed frame means x = sin, z = cos.
    return {std::sin(a), 0, std::cos(a)};
}

// Rings of latitude from the top pole down; ring r sits at polar angle theta(r).
// Consecutive rings are joined by quads wound outwards.
void joinRings(MeshData& m, std::uint32_t upper, std::uint32_t lower, int segments) {
    for (int s = 0; s < segments; ++s) {
        const auto a = upper + static_cast<std::uint32_t>(s), b = upper + static_cast<std::uint32_t>(s + 1);
        const auto c = lower + static_cast<std::uint32_t>(s + 1), d = lower + static_cast<std::uint32_t>(s);
        addQuad(m, a, d, c, b);
    }
}

void addRing(MeshData& m, float theta, float radius, float yOffset, float cap, int segments) {
    const float y = std::cos(theta), r = std::sin(theta);
    for (int s = 0; s <= segments; ++s) {
        const Vec3 d = ringDirection(s % segments, segments);
        const Vec3 n{d.x * r, y, d.z * r};
        addVertex(m, Vec3{n.x * radius, n.y * radius + yOffset, n.z * radius}, n, cap);
    }
}

MeshData sphere(const Detail& d) {
    MeshData m;
    for (int r = 0; r <= d.rings; ++r)
        addRing(m, Mathf::PI * static_cast<float>(r) / static_cast<float>(d.rings), 0.5f, 0, 0, d.segments);
    const auto stride = static_cast<std::uint32_t>(d.segments + 1);
    for (int r = 0; r < d.rings; ++r)
        joinRings(m, static_cast<std::uint32_t>(r) * stride, static_cast<std::uint32_t>(r + 1) * stride, d.segments);
    return m;
}

MeshData capsule(const Detail& d) {
    // A sphere cut at the equator, the halves tagged so the shader can pull
    // them apart by the body length; the body joins the two equator rings.
    MeshData m;
    int rings = 0;
    const auto cap = static_cast<float>(d.capRings);
    for (int r = 0; r <= d.capRings; ++r, ++rings)
        addRing(m, 0.5f * Mathf::PI * static_cast<float>(r) / cap, 0.5f, 0, 1, d.segments);
    for (int r = 0; r <= d.capRings; ++r, ++rings)
        addRing(m, 0.5f * Mathf::PI * (1.0f + static_cast<float>(r) / cap), 0.5f, 0, -1, d.segments);
    const auto stride = static_cast<std::uint32_t>(d.segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        joinRings(m, static_cast<std::uint32_t>(r) * stride, static_cast<std::uint32_t>(r + 1) * stride, d.segments);
    return m;
}

MeshData cylinder(const Detail& detail) {
    MeshData m;
    const int segments = detail.segments;
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    // Side: a top ring and a bottom ring with outward normals.
    for (int ring = 0; ring < 2; ++ring) {
        const float y = ring == 0 ? 0.5f : -0.5f;
        for (int s = 0; s <= segments; ++s) {
            const Vec3 d = ringDirection(s % segments, segments);
            addVertex(m, Vec3{d.x * 0.5f, y, d.z * 0.5f}, d);
        }
    }
    joinRings(m, 0, stride, segments);
    // Caps: a fan around a centre vertex.
    for (int end = 0; end < 2; ++end) {
        const float y = end == 0 ? 0.5f : -0.5f;
        const Vec3 n{0, end == 0 ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<std::uint32_t>(m.vertices.size());
        addVertex(m, Vec3{0, y, 0}, n);
        for (int s = 0; s <= segments; ++s) {
            const Vec3 d = ringDirection(s % segments, segments);
            addVertex(m, Vec3{d.x * 0.5f, y, d.z * 0.5f}, n);
        }
        for (int s = 0; s < segments; ++s) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
            if (end == 0) m.indices.insert(m.indices.end(), {centre, a, b});
            else m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    addVertex(m, {-0.5f, 0, -0.5f}, n);
    addVertex(m, {-0.5f, 0, 0.5f}, n);
    addVertex(m, {0.5f, 0, 0.5f}, n);
    addVertex(m, {0.5f, 0, -0.5f}, n);
    addQuad(m, 0, 1, 2, 3);
    return m;
}
}  // namespace

MeshData buildPrimitiveMesh(PrimitiveType type, int detail) {
    const Detail& d = kDetails[std::clamp(detail, 0, kPrimitiveDetails - 1)];
    switch (type) {
        case PrimitiveType::Box: return detail == kBandedBoxDetail ? bandedBox() : box();
        case PrimitiveType::Sphere: return sphere(d);
        case PrimitiveType::Cylinder: return cylinder(d);
        case PrimitiveType::Capsule: return capsule(d);
        case PrimitiveType::Plane: return plane();
    }
    return box();
}

float primitiveBoundingRadius(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return 0.5f;
        case PrimitiveType::Plane: return 0.7072f;
        case PrimitiveType::Cylinder: return 0.7072f;
        case PrimitiveType::Box:
        case PrimitiveType::Capsule: return 0.8661f;
    }
    return 0.8661f;
}
