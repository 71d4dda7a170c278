// Each time its object is shown, the element rises (30 units per second: the
// UI rectangle's anchored y, or world up without one) and fades out through its
// canvas group (alpha 1 to 0 in 1 s), then hides its object.
//
// Scene fields: none (a CanvasGroup is added when the object has none).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CanvasGroup;
class RectTransform;

class FadeAndMoveUp : public Component {
public:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    float moveSpeed = 30.0f;
    float fadeSpeed = 1.0f;
    Ref<CanvasGroup> canvasGroup;
    Ref<RectTransform> rectTransform;
    Vec3 startPosition{};
};
