/*
 * Fades renderers between two colours, each in a routine of its own. start collects the renderers
 * once and derives each delay from the place in the list; Blink waits that long, then writes a new
 * colour every frame until its renderer is gone.
 */
#include "Code/stagemode/BlinkingObject.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Registry.h"

void SequentialBlinking::start() {
    // Own renderers first, then those of the active descendants, in hierarchy order.
    for (Renderer* r : getComponentsInChildren<Renderer>(false)) renderers.emplace_back(r);

    // The negated test turns away NaN as well; Blink divides by this value.
    if (!(blinkDuration > 0.0f)) {
        Log::warning(fmt::format("SequentialBlinking on '{}': blinkDuration {} is not above 0, nothing blinks",
                                 gameObject().path(), blinkDuration));
        return;
    }
    for (size_t k = 0; k < renderers.size(); ++k) {
        Renderer* r = renderers[k].get();
        // The skipped renderer keeps its place: with it first and a 0.5 s delay, the next one
        // starts at 0.5 s, not at 0.
        if (!r || &r->gameObject() == &gameObject()) continue;
        startRoutine(Blink(renderers[k], delayBetweenObjects * static_cast<float>(k)));
    }
}

Routine SequentialBlinking::Blink(Ref<Renderer> renderer, float delay) {
    co_await WaitForSeconds(delay);
    float timer = 0.0f;
    while (Renderer* r = renderer.get()) {
        timer += Time::deltaTime();
        const float x = timer / blinkDuration;
        // A triangle wave: with blinkDuration 1, a timer of 0.5 gives 0.5, 1 gives 1, 1.5 gives
        // 0.5 and 2 gives 0 again.
        const float t = 1.0f - std::fabs(std::fmod(x, 2.0f) - 1.0f);
        Color& c = r->material().color;
        c.r = startColor.r + (endColor.r - startColor.r) * t;
        c.g = startColor.g + (endColor.g - startColor.g) * t;
        c.b = startColor.b + (endColor.b - startColor.b) * t;
        c.a = startColor.a + (endColor.a - startColor.a) * t;
        co_await NextFrame{};
    }
}

namespace {
const auto reg = ComponentType<SequentialBlinking>("SequentialBlinking")
                     .field("startColor", &SequentialBlinking::startColor)
                     .field("endColor", &SequentialBlinking::endColor)
                     .field("blinkDuration", &SequentialBlinking::blinkDuration)
                     .field("delayBetweenObjects", &SequentialBlinking::delayBetweenObjects);
}  // namespace
