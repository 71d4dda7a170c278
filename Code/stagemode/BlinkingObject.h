// SequentialBlinking: the renderers under an object blink between two colours,
// one after another (each one delayBetweenObjects later than the one before).
// The object's own renderer takes the first place in the order but does not
// blink. Each renderer blinks on its own material copy.
//
// Scene fields:
//   startColor            colour at the start of each blink (default [0, 0, 0, 1])
//   endColor              colour at the middle of each blink (default [1, 1, 1, 1])
//   blinkDuration         seconds from startColor to endColor (default 1; 0 or less: no blinking)
//   delayBetweenObjects   seconds per place in the order (default 0.5)
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Renderer;

class SequentialBlinking : public Component {
public:
    Color startColor{0, 0, 0, 1};
    Color endColor{1, 1, 1, 1};
    float blinkDuration = 1.0f;
    float delayBetweenObjects = 0.5f;

    void start() override;

private:
    Routine Blink(Ref<Renderer> renderer, float delay);

    std::vector<Ref<Renderer>> renderers;
};
