#include "Code/stagemode/CountdownTimer.h"

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg =
    ComponentType<CountdownTimer>("CountdownTimer").field("countdownTimes", &CountdownTimer::countdownTimes);
}  // namespace

void CountdownTimer::OnSet() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->racingMode || gm->defenceMode) return;
    SetCountdownTimeForStep();
}

void CountdownTimer::ResetCountdown() { SetCountdownTimeForStep(); }

void CountdownTimer::SetCountdownTimeForStep() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const int index = gm->step - 1;
    if (index < 0 || index >= static_cast<int>(countdownTimes.size())) {
        Log::warning(fmt::format("CountdownTimer: no time limit for step {}", gm->step));
        return;
    }
    remainingTime = countdownTimes[static_cast<size_t>(index)];
}
