/*
 * Compares the numeral's text with the last one seen on each frame, and a difference restarts the
 * pop. Follow copies the new text to the outline, and SetScale sizes both together.
 */
#include "Code/racing/CountdownPop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

void CountdownPop::onEnable() {
    const Text* t = numeral.get();
    Follow(t ? t->text : std::string());
    // Starts as already settled, so a text present when the object is enabled does not pop.
    elapsed_ = popTime;
    SetScale(1.0f);
}

void CountdownPop::update() {
    const Text* t = numeral.get();
    if (!t) return;
    if (t->text != shown_) {
        Follow(t->text);
        elapsed_ = 0;
    } else if (elapsed_ < popTime) {
        elapsed_ += Time::deltaTime();
    }
    SetScale(ScaleAt(elapsed_));
}

// With the defaults, halfway at 0.125 s the ease is 0.75 and the scale 1.15. A popTime of 0 or
// less gives 1 at once and avoids the division.
float CountdownPop::ScaleAt(float elapsed) const {
    if (popTime <= 0 || elapsed >= popTime) return 1.0f;
    const float t = std::clamp(elapsed / popTime, 0.0f, 1.0f);
    const float ease = 1.0f - (1.0f - t) * (1.0f - t);
    return popScale + (1.0f - popScale) * ease;
}

void CountdownPop::Follow(const std::string& text) {
    shown_ = text;
    if (GameObject* group = outline.get())
        for (const auto& child : group->children())
            if (Text* copy = child->getComponent<Text>()) copy->text = text;
}

void CountdownPop::SetScale(float s) {
    const Vec3 scale{s, s, 1};
    transform().setLocalScale(scale);
    if (GameObject* group = outline.get()) group->transform().setLocalScale(scale);
}

namespace {
const auto reg = ComponentType<CountdownPop>("CountdownPop")
                     .field("numeral", &CountdownPop::numeral)
                     .field("outline", &CountdownPop::outline)
                     .field("popScale", &CountdownPop::popScale)
                     .field("popTime", &CountdownPop::popTime);
}  // namespace
