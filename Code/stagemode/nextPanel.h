// The pre-run panel of the normal mode and of replay runs: area and zone, the
// zone's reward, its target score and its best score. Its start button spends
// one oil, activates the selected car and hands it to the player.
#pragma once

#include "engine/core/Component.h"

class Text;

class nextPanel : public Component {
public:
    Ref<Text> nextTxt;
    Ref<Text> nextStageTxt;
    Ref<Text> rewardTxt;
    Ref<Text> targetScoreTxt;
    Ref<Text> bestScoreTxt;

    void onEnable() override;

    void rewardGet(int stage, int level, int step);
    // The start button.
    void OnStart();

    // The reward of a zone, in money units.
    static int ZoneReward(int stage, int level, int step);

private:
    int stage = 0;
    int step = 0;
    int level = 0;
};
