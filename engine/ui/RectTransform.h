// Rectangle layout of UI objects on a canvas. Canvas units have their origin at
// the bottom-left corner of the canvas's reference resolution, +Y up.
//
// A RectTransform places its object inside the parent's rectangle the usual
// way: the anchors pick a point or a stretch of the parent's rectangle, the
// pivot is the point of the object's own rectangle that sits at
// anchoredPosition from the anchors, and sizeDelta is the size beyond the
// stretch. The object's local scale (x, y) scales it, and its children, about
// its pivot. An object under a canvas without a RectTransform has its parent's
// rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Canvas;

// Canvas size used when an object is not under any canvas.
inline constexpr Vec2 kDefaultReferenceResolution{1280.0f, 720.0f};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Left and bottom edges are inside, right and top edges are not, so that
    // two rectangles side by side never both hold a point.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Where an object's rectangle lies: the rectangle in its layout space, and the
// scale and offset that carry that space onto the canvas (ancestors' scales).
struct UiFrame {
    Rect rect{0, 0, kDefaultReferenceResolution.x, kDefaultReferenceResolution.y};
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};

    Vec2 toCanvas(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    Rect canvasRect() const;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // This object's rectangle in canvas units.
    Rect canvasRect() const;
    // Its rectangle relative to its own pivot, before any scale.
    Rect rect() const;
    // This object's frame inside its parent's frame.
    UiFrame frameIn(const UiFrame& parent) const;
};

// The layout frame of any object: a root canvas's object fills its canvas, a
// RectTransform lays out inside its parent's frame, anything else takes its
// parent's frame. rootCanvas (optional) receives the canvas it is under, or null.
UiFrame uiFrameOf(const GameObject& g, const Canvas** rootCanvas = nullptr);
// The object's rectangle in canvas units.
inline Rect uiCanvasRect(const GameObject& g) { return uiFrameOf(g).canvasRect(); }
