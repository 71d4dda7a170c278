/*
 * Handles the start control of a defence panel: it plays the click, checks the oil held by the
 * game manager, and either opens the refill popup or spends one unit and hands over control.
 */
#include "Code/defence/defencePanel.h"

#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<defencePanel>("defencePanel")
                     .field("rewardTxt", &defencePanel::rewardTxt)
                     .field("stageTxt", &defencePanel::stageTxt)
                     .field("stage", &defencePanel::stage)
                     .field("level", &defencePanel::level)
                     .method("OnRaceStart", &defencePanel::OnRaceStart);
}  // namespace

void defencePanel::OnRaceStart() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::Button);
    if (gm->oil <= 0) {
        gm->oilPopup();
        return;
    }
    gm->oil -= 1;
    // Must follow the subtraction: it shows the new amount and stores it, so 1 becomes a saved 0.
    gm->oilCheck();
    if (SelectCar* cars = gm->selectCar.get()) cars->carON();
    if (Player* car = gm->GetActivePlayer()) car->canControl = true;
    gameObject().setActive(false);
}
