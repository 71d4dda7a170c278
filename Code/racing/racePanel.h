// The racing mode's pre-race panel: the racing area and zone and the race
// bonus a win pays. Its start button spends one oil, activates the selected
// car and starts the race countdown on GameManager.raceManager.
//
// Scene fields: nextTxt (zone line), rewardTxt (race bonus), stageTxt (area line), all Text refs.
// Scene-callable: OnRaceStart()
#pragma once

#include "engine/core/Component.h"

class Text;

class racePanel : public Component {
public:
    Ref<Text> nextTxt;
    Ref<Text> rewardTxt;
    Ref<Text> stageTxt;

    void onEnable() override;

    void rewardGet(int stage, int level, int step);
    // The start button.
    void OnRaceStart();

    // The race bonus of a win, in money units.
    static int RaceBonus(int stage, int level, int step);

private:
    int level = 0;
    int step = 0;
    int stage = 0;
};
