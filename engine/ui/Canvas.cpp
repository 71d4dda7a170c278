/*
 * Converts between screen pixels and canvas units, and combines the canvas groups found from an
 * object up to its root. Both conversions rest on scaleFactor; the group functions walk the parent
 * chain and skip groups that are disabled or destroyed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/Registry.h"

namespace {
const auto canvasReg = ComponentType<Canvas>("Canvas")
                           .field("referenceResolution", &Canvas::referenceResolution)
                           .field("sortingOrder", &Canvas::sortingOrder);

const auto groupReg = ComponentType<CanvasGroup>("CanvasGroup")
                          .field("alpha", &CanvasGroup::alpha)
                          .field("interactable", &CanvasGroup::interactable)
                          .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                          .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }
}  // namespace

UiFrame Canvas::frame() const {
    UiFrame f;
    f.rect = {0, 0, referenceResolution.x, referenceResolution.y};
    return f;
}

// The smaller ratio wins, so the whole canvas fits: a 1000x500 canvas on a 2400x1000 screen gives
// min(2.4, 2) = 2.
float Canvas::scaleFactor(Vec2 screenSize) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 0.0f;
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

Vec2 Canvas::screenToCanvas(Vec2 screen, Vec2 screenSize) const {
    float s = scaleFactor(screenSize);
    // Avoids a division by zero; an empty screen or canvas maps every point to the origin.
    if (s <= 0) return {};
    // Half the leftover on each side: in the 2400x1000 case (400, 0) / 2 = (200, 0), so screen x
    // 200 is canvas x 0.
    Vec2 bars = (screenSize - referenceResolution * s) * 0.5f;
    return (screen - bars) / s;
}

Vec2 Canvas::canvasToScreen(Vec2 canvas, Vec2 screenSize) const {
    float s = scaleFactor(screenSize);
    Vec2 bars = (screenSize - referenceResolution * s) * 0.5f;
    return canvas * s + bars;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself.
    for (const GameObject* g = gameObject().parent(); g; g = g->parent())
        if (g->getComponent<Canvas>()) return false;
    return true;
}

bool CanvasGroup::allowsInteraction(const GameObject& start) {
    for (const GameObject* g = &start; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !usable(*group)) continue;
            if (!group->interactable) return false;
            // Only noted here, so further groups on the same object still count before the walk
            // ends.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

float CanvasGroup::effectiveAlpha(const GameObject& start) {
    float a = 1.0f;
    for (const GameObject* g = &start; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !usable(*group)) continue;
            // Two nested groups at 0.5 give 0.25; an alpha of 3 counts as 1.
            a *= Mathf::Clamp01(group->alpha);
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return a;
}
