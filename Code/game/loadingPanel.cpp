#include "Code/game/loadingPanel.h"

#include "Code/game/GameManager.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<loadingPanel>("loadingPanel")
                     .field("racingInfo", &loadingPanel::racingInfo)
                     .field("defenceInfo", &loadingPanel::defenceInfo)
                     .field("normalInfo", &loadingPanel::normalInfo);
}  // namespace

void loadingPanel::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    const bool racing = gm && gm->racingMode;
    const bool defence = gm && !racing && gm->defenceMode;
    SetShown(racingInfo, racing);
    SetShown(defenceInfo, defence);
    SetShown(normalInfo, !racing && !defence);
    startRoutine(CheckLoadedAndDeactivate());
}

Routine loadingPanel::CheckLoadedAndDeactivate() {
    co_await WaitForSeconds(3);
    while (true) {
        GameManager* gm = GameManager::Instance.get();
        // Shown while no play is running (the way back to the lobby after a cleared
        // step), no load is coming that would raise the latch: close as well.
        if (gm && (gm->isLoaded || !gm->isPlaying)) {
            gameObject().setActive(false);
            gm->isLoaded = false;
            co_return;
        }
        co_await WaitForSeconds(1);
    }
}
