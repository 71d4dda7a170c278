/*
 * Picks which course objects are visible from the game mode, read once per enable.
 */
#include "Code/stagemode/SetStage.h"

#include "Code/game/GameManager.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<SetStage>("SetStage")
                     .field("raceCars", &SetStage::raceCars)
                     .field("moveCars", &SetStage::moveCars)
                     .field("starItems", &SetStage::starItems);
}  // namespace

void SetStage::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    // Without a GameManager this is false, so the traffic and pickups are shown.
    const bool racing = gm && gm->racingMode;
    SetShown(raceCars, racing);
    SetShown(moveCars, !racing);
    SetShown(starItems, !racing);
}
