/*
 * Turns anchors, pivot and size into rectangles, working from the outermost object down. uiFrameOf
 * recurses to the top parent first, then each level passes its frame to frameIn, which lays the
 * child out in it. Scale is kept apart from the rectangle until canvasRect applies it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"

namespace {
const auto reg = ComponentType<RectTransform>("RectTransform")
                     .field("anchorMin", &RectTransform::anchorMin)
                     .field("anchorMax", &RectTransform::anchorMax)
                     .field("pivot", &RectTransform::pivot)
                     .field("anchoredPosition", &RectTransform::anchoredPosition)
                     .field("sizeDelta", &RectTransform::sizeDelta);
}  // namespace

// A negative scale swaps the corners, so the minimum and absolute difference keep width and height
// from going negative.
Rect UiFrame::canvasRect() const {
    Vec2 a = toCanvas(rect.min());
    Vec2 b = toCanvas(rect.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect RectTransform::rect() const {
    const Rect r = uiFrameOf(gameObject()).rect;
    return {-r.width * pivot.x, -r.height * pivot.y, r.width, r.height};
}

UiFrame RectTransform::frameIn(const UiFrame& parent) const {
    const Rect& p = parent.rect;
    Vec2 lo{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    Vec2 hi{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    Vec2 pivotAt{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                 lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
    UiFrame f;
    f.rect = {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
    // Scale about the pivot: q -> pivot + s * (q - pivot), then the parent's mapping.
    Vec3 s = transform().localScale();
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Keeps the pivot fixed under scaling: with a plain parent, pivot x 640 and scale 2, the
    // offset is -640, so 640 still maps to 640 and an edge at 590 maps to 540.
    f.offset = {parent.offset.x + parent.scale.x * (pivotAt.x - s.x * pivotAt.x),
                parent.offset.y + parent.scale.y * (pivotAt.y - s.y * pivotAt.y)};
    return f;
}

Rect RectTransform::canvasRect() const { return uiFrameOf(gameObject()).canvasRect(); }

UiFrame uiFrameOf(const GameObject& g, const Canvas** rootCanvas) {
    const Canvas* root = nullptr;
    UiFrame parentFrame = g.parent() ? uiFrameOf(*g.parent(), &root) : UiFrame{};
    UiFrame f = parentFrame;
    const Canvas* canvas = g.getComponent<Canvas>();
    // The outermost canvas wins: under another canvas, root is already set and this object is laid
    // out by its RectTransform instead.
    if (canvas && !root) {
        root = canvas;
        f = canvas->frame();
    } else if (const RectTransform* rt = g.getComponent<RectTransform>()) {
        f = rt->frameIn(parentFrame);
    }
    if (rootCanvas) *rootCanvas = root;
    return f;
}
