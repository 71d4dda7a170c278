/*
 * Plays one rise and fade per activation: awake stores the canvas group and the rest position
 * once, onEnable puts both back to their starting state, and update moves and fades the element
 * until it switches its own object off.
 */
#include "Code/stagemode/FadeAndMoveUp.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void FadeAndMoveUp::awake() {
    CanvasGroup* group = getComponent<CanvasGroup>();
    if (!group) group = gameObject().addComponent<CanvasGroup>();
    canvasGroup = group;
    rectTransform = getComponent<RectTransform>();
    if (RectTransform* rt = rectTransform.get()) startPosition = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
    else startPosition = transform().position();
}

void FadeAndMoveUp::onEnable() {
    if (CanvasGroup* group = canvasGroup.get()) group->alpha = 1.0f;
    if (RectTransform* rt = rectTransform.get()) rt->anchoredPosition = {startPosition.x, startPosition.y};
    else transform().setPosition(startPosition);
}

void FadeAndMoveUp::update() {
    const float dt = Time::deltaTime();
    if (RectTransform* rt = rectTransform.get()) rt->anchoredPosition.y += moveSpeed * dt;
    else transform().setPosition(transform().position() + Vec3::up() * (moveSpeed * dt));

    CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    group->alpha = Mathf::Clamp01(group->alpha - fadeSpeed * dt);
    // Switching the object off also ends the updates, and the next activation starts again in
    // onEnable. With fadeSpeed 1, a frame of 0.02 s takes 0.02 off alpha.
    if (group->alpha <= 0.0f) gameObject().setActive(false);
}

namespace {
const auto reg = ComponentType<FadeAndMoveUp>("FadeAndMoveUp");
}  // namespace
