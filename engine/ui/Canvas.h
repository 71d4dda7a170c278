// The root of a screen-space UI, and groups that fade or lock a whole subtree.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

class Canvas : public Component {
public:
    Vec2 referenceResolution = kDefaultReferenceResolution;
    int sortingOrder = 0;  // canvases with a higher order are drawn, and hit, on top

    // The canvas's own frame: its whole reference resolution.
    UiFrame frame() const;
    // Screen pixels (origin bottom-left) to canvas units. The canvas keeps its
    // aspect on the screen: it is scaled to fit and centred, with bars on the
    // two sides that are too long.
    Vec2 screenToCanvas(Vec2 screen, Vec2 screenSize) const;
    Vec2 canvasToScreen(Vec2 canvas, Vec2 screenSize) const;
    // Screen pixels per canvas unit; 0 for an empty screen or canvas.
    float scaleFactor(Vec2 screenSize) const;
    // True when no canvas sits above this one.
    bool isRootCanvas() const;
};

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;  // 0..1, multiplies the alpha of everything below
    bool interactable = true;
    bool blocksRaycasts = true;  // false lets pointers pass through the whole subtree
    bool ignoreParentGroups = false;

    // Interaction allowed by every group from the object up (stopping at a group
    // that ignores its parents).
    static bool allowsInteraction(const GameObject& g);
    // Product of the groups' alphas, each clamped to 0..1.
    static float effectiveAlpha(const GameObject& g);
};
