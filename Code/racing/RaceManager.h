// The race driver of the racing mode: the 3-2-1-GO countdown that hands the
// car to the player and lets the AI cars go, stopping and resetting the AI
// cars, and the lost race when an AI car reaches the goal first.
//
// Two of them take part in a race. The one in the main scene
// (GameManager.raceManager) runs the countdown on its countdownText; the one
// on an area scene's root lists that scene's AI cars and, created last,
// becomes RaceManager::Instance, through which the cars are started, stopped,
// reset and the lost race is run. Instance empties itself when its component
// goes (a defence run unloads the area scene), so every caller checks it.
//
// Scene fields:
//   cars           list of AutoRaceCar refs, the AI cars of this race
//   resetDelay     float, seconds of the lost-race step (default 2)
//   countdownTime  float, first number of the countdown (default 3)
//   countdownText  Text ref, where the countdown is written
// Scene-callable: StartCountdown(), OnStart(), carStop(), resetPosition()
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class AutoRaceCar;
class Text;

class RaceManager : public Component {
public:
    // The race manager created last; empty once its component is gone.
    static inline Ref<RaceManager> Instance;

    std::vector<Ref<AutoRaceCar>> cars;
    float resetDelay = 2.0f;
    float countdownTime = 3.0f;
    Ref<Text> countdownText;

    void awake() override;
    void onEnable() override;

    // Lets every AI car that is shown drive.
    void OnStart();
    void carStop();
    void resetPosition();
    // The lost race: the winner's line, every AI car stops, then the popup and the reset.
    void OnRaceFinished(AutoRaceCar* winner);
    // A rival's nickname, drawn at random.
    std::string GetID();
    // Runs the race countdown on this component.
    void StartCountdown();

    // Instance when it is live (and, with active, shown in the hierarchy);
    // otherwise null, with one warning naming what was skipped.
    static RaceManager* LiveInstance(const char* skipped, bool active = false);

private:
    Routine RaceCountdown();
    Routine RaceLost();

    std::vector<std::string> idList = {"가리봉동님", "난폭운전님", "미사일배송님", "밤중배송님",
                                       "김선생님",   "김기사님",   "누리솔님",     "배달왕님",
                                       "배다른기사님", "총알배송님", "부릉님"};
};
