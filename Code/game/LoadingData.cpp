/*
 * Fills the game manager's progress fields from the preferences in awake; with no manager yet it
 * does nothing, so the manager must exist first.
 */
#include "Code/game/LoadingData.h"

#include "Code/game/GameManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<LoadingData>("LoadingData");
}  // namespace

void LoadingData::awake() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    gm->step = LoadOrInitialize("Step", 1);
    gm->racingStep = LoadOrInitialize("racingStep", 1);
    gm->stage = LoadOrInitialize("Stage", 1);
    gm->racingStage = LoadOrInitialize("racingStage", 1);
    gm->racingLevel = LoadOrInitialize("racingLevel", 0);
    gm->level = LoadOrInitialize("Level", 0);
    // The default is the manager's own oilMax, which must therefore be set before this awake runs.
    gm->oil = LoadOrInitialize("Oil", gm->oilMax);
    PlayerPrefs::Save();
}

// Reads only: a missing key gives its default and stays missing.
int LoadingData::LoadOrInitialize(std::string_view key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}
