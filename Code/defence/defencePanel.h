// A start panel of the defence mode: its start control (bound in the scene)
// spends one oil, activates the selected car and gives it control. It starts
// no spawning: the defence's own start is the start popup of the spawner.
#pragma once

#include "engine/core/Component.h"

class Text;

class defencePanel : public Component {
public:
    Ref<Text> rewardTxt;
    Ref<Text> stageTxt;
    int stage = 0;
    int level = 0;

    void OnRaceStart();
};
