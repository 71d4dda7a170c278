// The end of a run in the normal, replay and racing modes. At the goal the four
// money parts count up on the tally panel, the zone's best score is saved, the
// balance counts up and is saved, and after a 3 s hold the next zone shows (or
// the stage map after a replay run). An obstacle or a time-out holds the car
// for 3 s without gravity and puts it back at the zone start.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Text;
class Rigidbody;
class Player;

class ResultAction : public Component {
public:
    Ref<Text> baseMoneyTxt;
    Ref<Text> zombieMoneyTxt;
    Ref<Text> bounusMoneyTxt;
    Ref<Text> avatarMoneyTxt;
    Ref<Text> totalMoneyTxt;
    Ref<Text> areaTxt;
    Ref<Text> winTxt;
    Ref<Text> timeTxt;

    void onEnable() override;

    // The finish trigger's call: isFinish is true at the goal, false at an obstacle.
    void HandleCollision(Rigidbody* rb, Player* player, bool isFinish);
    // The time limit ran out.
    void OnCountdownEnd();
    void SaveBestScore(int stage, int level, int step, int newScore);
    void ResetMoneyDisplay();
    void txtCheck();

    // The key of a zone's best score, "stage{0}_level{1}_step{2}".
    static std::string BestScoreKey(int stage, int level, int step);
    // The hired-driver part of a tally for a driver index; 0 outside the table.
    int AvatarMoney(int avatarIndex) const;

private:
    Routine UpdateMoneyDisplay(Ref<Player> player);
    Routine UpdateMoney(Ref<Text> txt, int targetValue, float duration, int startValue);
    Routine DelayedAction(Ref<Rigidbody> rb, Ref<Player> player, bool isFinish);

    std::array<int, 28> avatarMoney = {0,   5,   10,  20,  40,  60,  80,  90,  100, 110, 120, 130, 140, 150,
                                       160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290};
};
