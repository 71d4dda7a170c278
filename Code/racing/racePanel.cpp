/*
 * Shows the coming race's area, zone and bonus, and starts that race from its button. onEnable
 * copies the race position from GameManager, so the texts are a snapshot that lasts until the
 * panel is enabled again. OnRaceStart runs in a fixed order: the oil is paid first, then come the
 * car and the countdown, and the panel hides itself last.
 */
#include "Code/racing/racePanel.h"

#include <fmt/format.h>

#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "Code/racing/RaceManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<racePanel>("racePanel")
                     .field("nextTxt", &racePanel::nextTxt)
                     .field("rewardTxt", &racePanel::rewardTxt)
                     .field("stageTxt", &racePanel::stageTxt)
                     .method("OnRaceStart", &racePanel::OnRaceStart);

using LText = LocalizationManager::LocalizationText;
const LText kArea{"Area", "지역", "地域", "Регион", "地区", "Gebiet", "Région"};
const LText kZone{"Zone", "구역", "ゾーン", "Зона", "区域", "Zone", "Zone"};

// The oil gate: one unit spent and saved, or the oil panel with an empty tank.
bool PayOil(GameManager& gm) {
    if (gm.oil <= 0) {
        gm.oilPopup();
        return false;
    }
    // The tank holds at least 1 here, so it can reach 0 but not fall below it.
    gm.oil -= 1;
    gm.oilCheck();
    return true;
}
}  // namespace

// Stage 2, level 3, step 1 pays 60 + 30 + 50 + 10 = 150 money units; with all three at 0 the fixed
// 10 remains.
int racePanel::RaceBonus(int stage, int level, int step) { return 30 * stage + 10 * level + 50 * step + 10; }

void racePanel::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    stage = gm->racingStage;
    level = gm->racingLevel;
    step = gm->racingStep;
    rewardGet(stage, level, step);
    SetText(stageTxt,
            fmt::format("{} {}/{}", LocalizationManager::GetLocalizedText(kArea), stage, gm->maxStage));
    // level counts from 0, so level 0 with a maxLevel of 5 reads 1/5; stage is shown as stored.
    SetText(nextTxt,
            fmt::format("{} {}/{}", LocalizationManager::GetLocalizedText(kZone), level + 1, gm->maxLevel));
}

void racePanel::rewardGet(int area, int zoneIndex, int stepNumber) {
    SetText(rewardTxt, CurrencyFormatter::FormatLocalizedMoney(RaceBonus(area, zoneIndex, stepNumber)));
}

void racePanel::OnRaceStart() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::Button);
    // With an empty tank the start ends here: the panel stays open, and neither the car nor the
    // countdown is touched.
    if (!PayOil(*gm)) return;
    if (SelectCar* cars = gm->selectCar.get()) cars->carON();
    RaceManager* countdown = gm->raceManager.get();
    if (countdown && countdown->gameObject().activeInHierarchy())
        countdown->StartCountdown();
    else
        Log::warning("racePanel: no race manager in play for the countdown; the car gets no control");
    gameObject().setActive(false);
}
