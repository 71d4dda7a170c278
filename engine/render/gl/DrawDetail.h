// How much of a mesh a pass draws, by how big it comes out in that pass (screen pixels in a
// view, texels in a shadow map). Near the camera everything is drawn as it is.
//
// - Round shapes (spheres, capsules, cylinders) drawn small take a coarser mesh: the finest
//   level while their radius is kFineDetailPixels or more, one with fewer segments below, so
//   that the coarser outline stays within about half a pixel of the finer one.
// - A figure's boxes of one look standing on each other that differ by under half a pixel are
//   one box wherever it is drawn (a zombie's legs and torso, whose sides are 2 cm apart, from
//   about 25 m away in the window at "Medium").
// - A figure (the parts one object holds directly, such as a zombie's legs, torso, head and
//   arms) drawn small takes its far form: boxes of one look standing on each other become one
//   box, and parts thinner than about a pixel on both narrow sides are left out. A crowd seen
//   from across a plaza is then a few pieces a figure instead of five.
#pragma once

#include "engine/render/gl/SceneGather.h"

// Pixels per world unit at a point in one pass: a perspective view's scale falls with the depth
// in front of the eye; an orthographic shadow map has the same texels per unit everywhere.
struct DrawScale {
    Vec3 eye;
    Vec3 forward;
    float pixelsPerUnit = 1;  // at unit depth (perspective) or everywhere (orthographic)
    bool perspective = true;

    float at(Vec3 p) const;
};

constexpr float kFineDetailPixels = 6;    // round shapes this big (radius, pixels) keep every segment
constexpr float kFarFigurePixels = 24;    // a figure smaller than this (radius, pixels) takes its far form
constexpr float kThinPartPixels = 1.25f;  // a far figure's part thinner than this on both narrow sides goes
// A far figure smaller than this is one box with a band on top (its head). A coarse head of a few pixels
// on its own costs the software rasterizer more than the rest of the figure: so every far figure.
constexpr float kOneBoxFigurePixels = kFarFigurePixels;

// The mesh detail (0 the finest) of a shape of this radius in pixels.
int meshDetail(PrimitiveType primitive, float radiusPixels);

// When a and b are boxes of the same look (colour, emission, flags, layer) with the same axes,
// one standing on the other along one of them with faces of about the same size (within
// 20 %) meeting: true, with `out` the box that holds both in those axes. With `within` (world
// units), only when the box that holds both reaches no further than that past either of them
// on any side, so that drawn where `within` is half a pixel the one box looks as the two do.
constexpr float kAnyStep = -1;
bool mergeStacked(const MeshInstance& a, const MeshInstance& b, MeshInstance& out, float within = kAnyStep);

// When `top` (a far figure's head: any shape, of the same look as `body` but for its colour)
// sits on the box `body`, centred over it along its Y axis and no more than half as wide again:
// true, with `out` the body's box reaching up to the top of `top`, the part above the body's
// top in the band of top's colour (the banded box of PrimitiveMeshes.h).
bool bandOnTop(const MeshInstance& body, const MeshInstance& top, MeshInstance& out);

// True when a box's two narrower sides are each under kThinPartPixels at this scale.
bool thinPart(const MeshInstance& m, float pixelsPerUnit);
