/*
 * Fades the overlay by writing its colour from a routine, one write a frame. Overlapping flashes
 * share one image, so the alpha seen is that of whichever routine wrote last in the frame.
 */
#include "Code/defence/PostProcessEffect.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<PostProcessEffect>("PostProcessEffect")
                     .field("damageOverlay", &PostProcessEffect::damageOverlay)
                     .field("fadeDuration", &PostProcessEffect::fadeDuration)
                     .method("ShowDamageEffect", &PostProcessEffect::ShowDamageEffect);

constexpr float kFlashAlpha = 0.5f;

void SetAlpha(const Ref<Image>& overlay, float alpha) {
    if (Image* image = overlay.get()) image->color = Color{1, 0, 0, alpha};
}
}  // namespace

void PostProcessEffect::start() { SetAlpha(damageOverlay, 0); }

void PostProcessEffect::ShowDamageEffect() { startRoutine(Flash()); }

Routine PostProcessEffect::Flash() {
    SetAlpha(damageOverlay, kFlashAlpha);
    // A duration of 0 or less has nothing to fade through: the overlay ends clear.
    if (fadeDuration <= 0) {
        co_await NextFrame{};
        SetAlpha(damageOverlay, 0);
        co_return;
    }
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        elapsed += Time::deltaTime();
        // Halfway through a 0.5 second fade the alpha is 0.5 * (1 - 0.25 / 0.5) = 0.25. The min
        // makes the last step, which usually overshoots the duration, land on exactly 0 instead of
        // a negative alpha.
        SetAlpha(damageOverlay, kFlashAlpha * (1 - std::min(elapsed / fadeDuration, 1.0f)));
        co_await NextFrame{};
    }
}
