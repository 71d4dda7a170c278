/*
 * Moves play on from an end popup. The handlers first change progress where they need to, then
 * call DataClear, open the lobby or the play scene through GameManager, and hide this object last.
 * OnNext stops with a warning at the last area, and OnNextStep at the last step swaps the popups
 * and leaves the reset to allClear.
 */
#include "Code/stagemode/Restarter.h"

#include <fmt/format.h>

#include "Code/game/GameManager.h"
#include "Code/stagemode/End.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<Restarter>("Restarter")
                     .field("allClearPopup", &Restarter::allClearPopup)
                     .field("resultPopup", &Restarter::resultPopup)
                     .method("OnNext", &Restarter::OnNext)
                     .method("OnNextStep", &Restarter::OnNextStep)
                     .method("allClear", &Restarter::allClear)
                     .method("OnContinue", &Restarter::OnContinue);
}  // namespace

void Restarter::OnNext() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // There is no area scene past the last one: only a damaged "Stage" gets here.
    const int area = gm->racingOrNormalStage();
    if (area >= gm->maxStage) {
        Log::warning(fmt::format("Restarter: area {} is the last one ({}); there is no next area", area,
                                 gm->maxStage));
        return;
    }
    End::AdvanceArea(*gm);
    gm->DataClear();
    gm->playScene();
    gameObject().setActive(false);
}

void Restarter::OnNextStep() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // With maxStep 5, steps 1 to 4 advance, while step 5 returns before any progress changes. This
    // object then stays active.
    if (gm->racingOrNormalStep() >= gm->maxStep) {
        SetShown(allClearPopup, true);
        SetShown(resultPopup, false);
        return;
    }
    End::AdvanceStep(*gm);
    gm->DataClear();
    gm->lobbyScene();
    gameObject().setActive(false);
}

void Restarter::allClear() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Racing and the other modes keep separate keys, so resetting one leaves the other's progress
    // alone. The start is area 1, zone 0, step 1, because zones count from 0 and the other two
    // from 1.
    if (gm->racingMode) {
        PlayerPrefs::SetInt("racingStage", 1);
        PlayerPrefs::SetInt("racingLevel", 0);
        PlayerPrefs::SetInt("racingStep", 1);
        PlayerPrefs::SetInt("isRacingAllClear", 0);
    } else {
        PlayerPrefs::SetInt("Stage", 1);
        PlayerPrefs::SetInt("Level", 0);
        PlayerPrefs::SetInt("Step", 1);
        PlayerPrefs::SetInt("isNormalAllClear", 0);
    }
    PlayerPrefs::Save();
    gm->DataClear();
    gm->lobbyScene();
    SetShown(allClearPopup, false);
    gameObject().setActive(false);
}

void Restarter::OnContinue() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Progress is not advanced here, so play resumes without a move to another area or step.
    gm->DataClear();
    gm->playScene();
    gameObject().setActive(false);
}
