// What the renderer's passes share: the layout of one mesh instance in the instance buffer,
// the culling-mask test and the upload of a frame's vertices.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

constexpr int kInstanceFloats = 16 + 9 + 4 + 4;  // model matrix, normal matrix, colour, emission + flags
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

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
