/*
 * Presents the zone about to be played and starts play when its button is pressed. onEnable copies
 * area, zone and step from the GameManager, and rewardGet turns them into the reward, target and
 * best score texts. ZoneReward holds the reward formula that the Reward panel also pays by, so
 * shown and paid sums agree. OnStart charges one oil, hands control to the car and hides the
 * panel.
 */
#include "Code/stagemode/nextPanel.h"

#include <fmt/format.h>

#include <optional>

#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/ResultAction.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<nextPanel>("nextPanel")
                     .field("nextTxt", &nextPanel::nextTxt)
                     .field("nextStageTxt", &nextPanel::nextStageTxt)
                     .field("rewardTxt", &nextPanel::rewardTxt)
                     .field("targetScoreTxt", &nextPanel::targetScoreTxt)
                     .field("bestScoreTxt", &nextPanel::bestScoreTxt)
                     .method("OnStart", &nextPanel::OnStart);

using LText = LocalizationManager::LocalizationText;
const LText kArea{"Area", "지역", "地域", "Регион", "地区", "Gebiet", "Région"};
const LText kZone{"Zone", "구역", "ゾーン", "Зона", "区域", "Zone", "Zone"};
const LText kTarget{"Target Score", "목표 점수", "目標スコア", "Целевой счёт", "目标分数", "Zielpunktzahl",
                    "Score objectif"};
const LText kPoints{"pts", "점", "ポイント", "очков", "分", "pts", "pts"};
const LText kHighScore{"High Score", "최고 점수", "ハイスコア", "Рекорд", "最高分数", "Höchstpunktzahl",
                       "Meilleur score"};
const LText kNoRecord{"No Record", "기록 없음", "記録なし", "Нет записи", "无记录", "Kein Rekord", "Aucun record"};

std::string L(const LText& text) { return LocalizationManager::GetLocalizedText(text); }

}  // namespace

// The level counts from 0, and the + 10 makes the first zone worth 10 rather than 0 on top of the
// area's part. Area 2, index 3, step 2 gives (200 + 30 + 10) * 2 = 480; a step of 0 gives nothing.
int nextPanel::ZoneReward(int stage, int level, int step) { return (100 * stage + 10 * level + 10) * step; }

void nextPanel::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Replay has its own set of counters, so replaying an old zone does not show the numbers of
    // the player's current progress.
    if (gm->replayMode) {
        stage = gm->replayStage;
        level = gm->replayLevel;
        step = gm->replayStep;
    } else {
        stage = gm->stage;
        level = gm->level;
        step = gm->step;
    }
    rewardGet(stage, level, step);
    SetText(nextStageTxt, fmt::format("{} {}/{}", L(kArea), stage, gm->maxStage));
    // Index 0 of 5 zones reads "Zone 1/5".
    SetText(nextTxt, fmt::format("{} {}/{}", L(kZone), level + 1, gm->maxLevel));
}

void nextPanel::rewardGet(int area, int zoneIndex, int stepNumber) {
    SetText(rewardTxt, CurrencyFormatter::FormatLocalizedMoney(ZoneReward(area, zoneIndex, stepNumber)));

    GameManager* gm = GameManager::Instance.get();
    // Stays empty without a GameManager too, which then shows the same dash as a missing target.
    const std::optional<int> target = gm ? gm->TargetScore(area, zoneIndex, stepNumber) : std::nullopt;
    // A zone missing from the target tables shows a dash in place of the number.
    SetText(targetScoreTxt, target ? fmt::format("{} {}{}", L(kTarget), *target, L(kPoints))
                                   : fmt::format("{} -", L(kTarget)));

    const int best = PlayerPrefs::GetInt(ResultAction::BestScoreKey(area, zoneIndex, stepNumber), 0);
    // The default of 0 falls in here, so an unplayed zone and a saved score of 0 both read as no
    // record.
    if (best < 1)
        SetText(bestScoreTxt, L(kHighScore) + " " + L(kNoRecord));
    else
        SetText(bestScoreTxt, fmt::format("{} {}{}", L(kHighScore), best, L(kPoints)));
}

void nextPanel::OnStart() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    Sounder::PlayEffect(*gm, &Sounder::Button);
    // Tested before the charge: with 0 oil the popup opens, nothing is deducted and this panel
    // stays up, while the last unit still buys a start.
    if (gm->oil <= 0) {
        gm->oilPopup();
        return;
    }
    gm->oil -= 1;
    // Called after the deduction, so it works with the reduced amount.
    gm->oilCheck();
    if (SelectCar* cars = gm->selectCar.get()) cars->carON();
    // Control is given only once the oil is paid; with no active player the panel still closes.
    if (Player* car = gm->GetActivePlayer()) car->canControl = true;
    gameObject().setActive(false);
}
