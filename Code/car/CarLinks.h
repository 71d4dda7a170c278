// The car's calls into the defence mode and the race: the defence popups, the
// defence zombie count and the AI race cars. Each one is skipped when its
// manager is not there.
#pragma once

class GameManager;

namespace CarLinks {
// The defence start popup, hidden by the first throttle.
void HideDefencePopup(GameManager& gm);
// The defence crash popup "충돌발생" with only its continue button.
void ShowCrashPopup(GameManager& gm);
// The defence zombie count is taken again (and the stage clears when none are left).
void RecountDefenceZombies(GameManager& gm);
// Every AI race car back to its start, through the race manager created last;
// skipped when that one is gone or inactive.
void ResetRaceCars();
}  // namespace CarLinks
