/*
 * Counts a time limit down once per frame and tells the result handling when it reaches zero.
 * onEnable prepares the display and time through OnSet and hooks up the end handler;
 * StartCountdown then runs the Countdown routine. remainingTime is shared by the routine, AddTime
 * and the reset, so a change made during a countdown counts from the next frame on. isCountingDown
 * guards against a second routine and must be cleared on each way out.
 */
#include "Code/stagemode/CountdownTimer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/stagemode/ResultAction.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<CountdownTimer>("CountdownTimer")
                     .field("CountdownTimerText", &CountdownTimer::CountdownTimerText)
                     .field("timeOverTxt", &CountdownTimer::timeOverTxt)
                     .field("countdownTimes", &CountdownTimer::countdownTimes)
                     .field("remainingTime", &CountdownTimer::remainingTime)
                     .method("StartCountdown", &CountdownTimer::StartCountdown)
                     .method("StopCountdown", &CountdownTimer::StopCountdown)
                     .method("ResetCountdown", &CountdownTimer::ResetCountdown)
                     .method("AddTime", &CountdownTimer::AddTime);

const LocalizationManager::LocalizationText kTimeOver{"Time Over", "시간 초과", "タイムオーバー", "Время вышло",
                                                      "超时", "Zeit abgelaufen", "Temps écoulé"};

// A whole number with at least two digits, as "00" writes it ("-05" below zero).
std::string TwoDigits(long long value) {
    // The sign is written apart because a width of 2 would count it as a digit place, giving "-5"
    // for -5.
    if (value < 0) return fmt::format("-{:02}", -value);
    return fmt::format("{:02}", value);
}
}  // namespace

void CountdownTimer::onEnable() {
    OnSet();
    // The component can be enabled many times; the stored listener id keeps the handler from being
    // added again, which would report one end several times.
    if (endListener_ == 0) {
        Ref<CountdownTimer> self = this;
        endListener_ = OnCountdownEnd.addListener([self] {
            if (CountdownTimer* timer = self.get()) timer->HandleCountdownEnd();
        });
    }
}

void CountdownTimer::OnSet() {
    GameManager* gm = GameManager::Instance.get();
    Text* display = CountdownTimerText.get();
    // These modes hide and empty the display and leave remainingTime as it was.
    if (gm && (gm->racingMode || gm->defenceMode)) {
        if (display) {
            display->gameObject().setActive(false);
            display->text = "";
        }
        return;
    }
    if (display) display->gameObject().setActive(true);
    SetCountdownTimeForStep();
    UpdateCountdownText();
}

void CountdownTimer::SetCountdownTimeForStep() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (countdownTimes.empty()) {
        WarnOnceAbout(gm->step, "CountdownTimer: there are no time limits; the time stays as it is");
        return;
    }
    // A step past the table (the defence step, or a step the test panel set) takes the nearest limit.
    const int last = static_cast<int>(countdownTimes.size()) - 1;
    // Step 1 reads entry 0. With 5 limits, step 7 is held at entry 4 and the warning names step 5;
    // step 0 takes entry 0.
    const int index = std::clamp(gm->step - 1, 0, last);
    if (index != gm->step - 1)
        WarnOnceAbout(gm->step, fmt::format("CountdownTimer: no time limit for step {}; using the limit of step {}",
                                            gm->step, index + 1));
    remainingTime = countdownTimes[static_cast<size_t>(index)];
}

void CountdownTimer::WarnOnceAbout(int step, const std::string& message) {
    // Just the latest step is remembered, so a warning for another step in between lets this one
    // be logged again.
    if (warnedStep_ == step) return;
    warnedStep_ = step;
    Log::warning(message);
}

std::string CountdownTimer::FormatTime(float seconds) {
    const long long whole = static_cast<long long>(std::floor(seconds));
    // The hundredths come from the product in single precision: 0.29 s reads 29, not 28.
    const float scaled = seconds * 100.0f;
    const long long hundredths = static_cast<long long>(std::floor(std::fmod(scaled, 100.0f)));
    return TwoDigits(whole) + ":" + TwoDigits(hundredths);
}

void CountdownTimer::UpdateCountdownText() {
    if (Text* display = CountdownTimerText.get()) display->text = FormatTime(remainingTime);
}

void CountdownTimer::StartCountdown() {
    if (isCountingDown) return;
    // Set before the routine starts, since the routine clears the flag itself when the time is up.
    isCountingDown = true;
    countdownRoutine = startRoutine(Countdown());
}

Routine CountdownTimer::Countdown() {
    while (remainingTime > 0) {
        // The wait comes first, so the frame in which the countdown starts is not taken off the
        // time.
        co_await NextFrame{};
        remainingTime -= Time::deltaTime();
        UpdateCountdownText();
    }
    // The last frame can overshoot: 0.01 s left and a 0.02 s frame give -0.01. The time is put
    // back to 0 and the text rewritten before the end is raised.
    remainingTime = 0;
    // Cleared before the event so that a listener may start a new countdown from its handler.
    isCountingDown = false;
    UpdateCountdownText();
    if (Text* t = timeOverTxt.get()) t->text = LocalizationManager::GetLocalizedText(kTimeOver);
    if (OnCountdownEnd.listenerCount() > 0 || OnCountdownEnd.persistentCount() > 0) OnCountdownEnd.invoke();
}

void CountdownTimer::StopCountdown() {
    if (!isCountingDown) return;
    // A stopped routine does not reach its own clearing of the flag; left set, it would block
    // every later StartCountdown.
    isCountingDown = false;
    stopRoutine(countdownRoutine);
}

void CountdownTimer::ResetCountdown() {
    // Stopping first keeps the old routine from running on with the new limit.
    StopCountdown();
    SetCountdownTimeForStep();
    UpdateCountdownText();
}

void CountdownTimer::AddTime(float additionalTime) {
    // This changes the time but does not start a countdown, and it also works while none is
    // running.
    remainingTime += additionalTime;
    UpdateCountdownText();
}

void CountdownTimer::HandleCountdownEnd() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (ResultAction* result = gm->resultAction.get()) result->OnCountdownEnd();
}
