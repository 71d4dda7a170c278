// The five primitive shapes a MeshRenderer draws, each at unit size so that the
// object's scale is its size in metres:
//   Box       1 x 1 x 1, centred on the origin
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 1, along local Y
//   Capsule   fills its scale: diameter from the X/Z scale, height from the Y scale,
//             with round ends whatever the scale (the shader keeps the caps round)
//   Plane     1 x 1 in local X/Z, facing +Y (seen from above only)
// Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

struct MeshVertex {
    float px, py, pz;  // position
    float nx, ny, nz;  // normal
    float cap;         // capsule only: +1 for the top end's vertices, -1 for the bottom's
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Round shapes come in kPrimitiveDetails levels, 0 the finest: fewer segments for shapes drawn
// small, where the difference is under a pixel (boxes and planes are the same at every level,
// but for the banded box below).
// A box's second level is the banded box of far figures (see DrawDetail.h): the same box with
// its sides cut across, so that the shader can give its top a second colour.
constexpr int kPrimitiveDetails = 4;
constexpr int kBandedBoxDetail = 1;
MeshData buildPrimitiveMesh(PrimitiveType type, int detail = 0);

// Radius of the sphere around the origin that holds the shape at unit scale.
float primitiveBoundingRadius(PrimitiveType type);
