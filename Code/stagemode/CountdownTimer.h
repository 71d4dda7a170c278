// The run time limit of the normal mode, one limit per step.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class CountdownTimer : public Component {
public:
    // Seconds allowed per step; entry step - 1 belongs to that step.
    std::vector<float> countdownTimes;
    float remainingTime = 0;

    // Prepares the time for a run.
    void OnSet();
    // Back to the step's limit.
    void ResetCountdown();

private:
    void SetCountdownTimeForStep();
};
