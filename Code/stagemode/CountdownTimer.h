// The run time limit of the normal mode and of replay runs, one limit per step.
// The car starts it at the first throttle; the finish, the obstacles and a
// flipped car stop it; a car reset and the way back to the lobby reset it.
// When the time runs out it shows "Time Over" and raises OnCountdownEnd.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/Event.h"

class Text;

class CountdownTimer : public Component {
public:
    // The handler type of the end event: no arguments, no result.
    using CountdownEndAction = std::function<void()>;

    // The time display; its object is hidden in the racing and defence modes.
    Ref<Text> CountdownTimerText;
    // Receives "Time Over" when the time runs out.
    Ref<Text> timeOverTxt;
    // Seconds allowed per step; entry step - 1 belongs to that step.
    std::vector<float> countdownTimes;
    float remainingTime = 0;

    // Raised once each time the time runs out.
    SceneEvent<> OnCountdownEnd;

    void onEnable() override;

    // Prepares the display and the time for a run.
    void OnSet();
    void SetCountdownTimeForStep();
    // Writes the time left as "SS:hh" (whole seconds, then hundredths).
    void UpdateCountdownText();
    // Starts counting down, unless a countdown already runs.
    void StartCountdown();
    // Ends the running countdown; the time left and the display stay.
    void StopCountdown();
    // Back to the step's limit.
    void ResetCountdown();
    void AddTime(float additionalTime);

    // The display text for a time left: "75:50" for 75.5 s, "00:29" for 0.29 s.
    static std::string FormatTime(float seconds);

    bool isCounting() const { return isCountingDown; }

private:
    Routine Countdown();
    void HandleCountdownEnd();
    // One warning per step that has no limit of its own, however often the time is reset.
    void WarnOnceAbout(int step, const std::string& message);

    bool isCountingDown = false;
    RoutineHandle countdownRoutine;
    int endListener_ = 0;
    std::optional<int> warnedStep_;
};
