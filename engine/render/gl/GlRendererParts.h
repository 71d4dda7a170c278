// What the renderer's passes share: the layout of one mesh instance in the instance buffer,
// the culling-mask test and the upload of a frame's vertices.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/render/gl/GlMath.h"

// Model matrix, normal matrix, colour, emission + flags, a far figure's band colour + its height.
constexpr int kInstanceFloats = 16 + 9 + 4 + 4 + 4;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// Frustum planes (a, b, c, d with unit normals pointing inwards) of a view-projection.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int s = 0; s < 2; ++s) {
                auto& p = planes[static_cast<size_t>(i * 2 + s)];
                const float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[static_cast<size_t>(c)] = m.at(3, c) + sign * m.at(i, c);
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
    }
    bool touches(Vec3 c, float r) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

inline bool inMask(int mask, int layer) { return layer < 0 || layer > 31 || (mask & (1 << layer)) != 0; }

// Binds the vertex array and its buffer and puts this frame's vertices into the buffer (which
// grows by doubling and is otherwise reused).
inline void streamVertices(GLuint vao, GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}
