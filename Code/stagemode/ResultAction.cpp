/*
 * Ends a run through a chain of routines. HandleCollision and OnCountdownEnd freeze the car; a
 * failed run goes straight to DelayedAction, while the goal first goes through UpdateMoneyDisplay,
 * which counts up the parts, pays the total and then starts DelayedAction. DelayedAction lifts the
 * freeze, resets the run's state and moves on or puts the car back. Both routines look up
 * GameManager again after a wait, since it may be gone by then.
 */
#include "Code/stagemode/ResultAction.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/Stages.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<ResultAction>("ResultAction")
                     .field("baseMoneyTxt", &ResultAction::baseMoneyTxt)
                     .field("zombieMoneyTxt", &ResultAction::zombieMoneyTxt)
                     .field("bounusMoneyTxt", &ResultAction::bounusMoneyTxt)
                     .field("avatarMoneyTxt", &ResultAction::avatarMoneyTxt)
                     .field("totalMoneyTxt", &ResultAction::totalMoneyTxt)
                     .field("areaTxt", &ResultAction::areaTxt)
                     .field("winTxt", &ResultAction::winTxt)
                     .field("timeTxt", &ResultAction::timeTxt)
                     .method("OnCountdownEnd", &ResultAction::OnCountdownEnd)
                     .method("ResetMoneyDisplay", &ResultAction::ResetMoneyDisplay);

constexpr float kCountUpSeconds = 1.5f;
constexpr float kHoldSeconds = 3.0f;

void ShowTextObject(const Ref<Text>& label, bool shown) {
    if (Text* t = label.get()) t->gameObject().setActive(shown);
}

// The tally's area, zone index and step: replay first, then racing, then the normal mode.
std::tuple<int, int, int> TallyProgress(const GameManager& gm) {
    if (gm.replayMode) return {gm.replayStage, gm.replayLevel, gm.replayStep};
    if (gm.racingMode) return {gm.racingStage, gm.racingLevel, gm.racingStep};
    return {gm.stage, gm.level, gm.step};
}
}  // namespace

void ResultAction::onEnable() { txtCheck(); }

void ResultAction::txtCheck() {
    GameManager* gm = GameManager::Instance.get();
    const bool racing = gm && gm->racingMode;
    ShowTextObject(timeTxt, !racing);
    ShowTextObject(winTxt, racing);
}

std::string ResultAction::BestScoreKey(int stage, int level, int step) {
    return fmt::format("stage{}_level{}_step{}", stage, level, step);
}

int ResultAction::AvatarMoney(int avatarIndex) const {
    // The table has 28 entries, so 0 to 27 are valid; index 3 pays 20. The index comes from a
    // saved key, so it is checked before use.
    if (avatarIndex < 0 || avatarIndex >= static_cast<int>(avatarMoney.size())) {
        Log::warning(fmt::format("ResultAction: no driver bonus for driver index {}", avatarIndex));
        return 0;
    }
    return avatarMoney[static_cast<size_t>(avatarIndex)];
}

void ResultAction::HandleCollision(Rigidbody* rb, Player* player, bool isFinish) {
    // With gravity off and its movement zeroed the car stays where it is until DelayedAction turns
    // gravity back on.
    if (rb) rb->useGravity = false;
    if (player) player->zeroMovement();
    if (!isFinish) {
        startRoutine(DelayedAction(rb, player, false));
        return;
    }
    if (GameManager* gm = GameManager::Instance.get()) SetShown(gm->resultPanel, true);
    ResetMoneyDisplay();
    startRoutine(UpdateMoneyDisplay(player));
}

void ResultAction::OnCountdownEnd() {
    GameManager* gm = GameManager::Instance.get();
    // No collider brings the car in here, so it is asked from GameManager. From there on the path
    // is that of an obstacle, plus the alert panel, which DelayedAction hides again.
    Player* player = gm ? gm->GetActivePlayer() : nullptr;
    if (!player) {
        Log::warning("ResultAction: the time ran out with no car in play");
        return;
    }
    Rigidbody* rb = player->getComponent<Rigidbody>();
    SetShown(gm->alertPanel, true);
    if (rb) rb->useGravity = false;
    player->zeroMovement();
    startRoutine(DelayedAction(rb, player, false));
}

void ResultAction::ResetMoneyDisplay() {
    // The total label is not in this list, because it counts up from the old balance and not from
    // zero.
    for (const Ref<Text>* t : {&baseMoneyTxt, &zombieMoneyTxt, &bounusMoneyTxt, &avatarMoneyTxt}) SetText(*t, "0원");
}

Routine ResultAction::UpdateMoneyDisplay(Ref<Player> player) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) co_return;
    const auto [area, zone, stepNumber] = TallyProgress(*gm);
    const int avatarIndex = PlayerPrefs::GetInt("SelectedAvatar", 0);
    // Zones count from 0 but are shown from 1: area 2, zone index 3 reads "2-4".
    SetText(areaTxt, fmt::format("{}-{}", area, zone + 1));

    const int baseMoney = gm->baseMoney;
    // The number of kills goes into the total as it is, one money unit per kill.
    const int zombieMoney = gm->killZombieNum;
    const int avatarBonus = AvatarMoney(avatarIndex);
    int bonus = 0;
    if (gm->racingMode) {
        // Racing has no clock to pay from, so the bonus grows with progress: area 2, zone index 3,
        // step 1 gives 30 + 60 + 50 + 10 = 150.
        bonus = 10 * zone + 30 * area + 50 * stepNumber + 10;
    } else if (CountdownTimer* timer = gm->countdownTimer.get()) {
        // Part seconds are dropped: 12.7 s left pays 12.
        bonus = static_cast<int>(std::floor(timer->remainingTime));
    }
    gm->bounusMoney = bonus;

    // All four counts are started before the first wait, so they run side by side and the waits
    // below take about 1.5 s together, not 6 s.
    RoutineHandle baseUp = startRoutine(UpdateMoney(baseMoneyTxt, baseMoney, kCountUpSeconds, 0));
    RoutineHandle zombieUp = startRoutine(UpdateMoney(zombieMoneyTxt, zombieMoney, kCountUpSeconds, 0));
    RoutineHandle avatarUp = startRoutine(UpdateMoney(avatarMoneyTxt, avatarBonus, kCountUpSeconds, 0));
    RoutineHandle bonusUp = startRoutine(UpdateMoney(bounusMoneyTxt, bonus, kCountUpSeconds, 0));
    co_await baseUp;
    co_await zombieUp;
    co_await avatarUp;
    co_await bonusUp;

    gm = GameManager::Instance.get();
    if (!gm) co_return;
    // The first term is widened to 64 bits, which makes the whole sum 64-bit, so adding the four
    // parts cannot overflow an int. Parts of 100, 7, 20 and 12 make 139.
    const int total =
        Money::Add(0, static_cast<std::int64_t>(baseMoney) + zombieMoney + avatarBonus + bonus);
    // The score key holds no mode, so a racing score would land on the normal zone with the same
    // numbers. Replay runs do save, under the replayed zone.
    if (!gm->racingMode && !gm->defenceMode) SaveBestScore(area, zone, stepNumber, total);

    const int oldBalance = gm->totalMoney;
    const int newBalance = Money::Add(oldBalance, total);
    // Counts from the old balance to the new one: 500 with a total of 139 runs from 500 to 639.
    co_await startRoutine(UpdateMoney(totalMoneyTxt, newBalance, kCountUpSeconds, oldBalance));

    gm = GameManager::Instance.get();
    if (!gm) co_return;
    SetText(totalMoneyTxt, CurrencyFormatter::FormatLocalizedMoney(newBalance));
    // The balance is booked and saved before the hold starts, so it is in place when the next zone
    // or the map shows.
    gm->totalMoney = newBalance;
    Money::WriteSaved(newBalance);
    PlayerPrefs::Save();

    Player* car = player.get();
    startRoutine(DelayedAction(car ? car->getComponent<Rigidbody>() : nullptr, car, true));
}

Routine ResultAction::UpdateMoney(Ref<Text> txt, int targetValue, float duration, int startValue) {
    if (startValue == -1) startValue = 0;
    float elapsed = 0;
    const float from = static_cast<float>(startValue);
    const float to = static_cast<float>(targetValue);
    while (true) {
        // The final text comes from the integer target, so float rounding during the count does
        // not stay on screen. A duration of 0 or less shows the target at once.
        if (elapsed >= duration) {
            SetText(txt, CurrencyFormatter::FormatLocalizedMoney(targetValue));
            co_return;
        }
        elapsed += Time::deltaTime();
        const float t = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        // Linear in time: from 500 to 639, half of the duration gives 569.5, which is shown as
        // 569.
        const float value = from + (to - from) * t;
        SetText(txt, CurrencyFormatter::FormatLocalizedMoney(static_cast<long long>(std::floor(value))));
        co_await NextFrame{};
    }
}

void ResultAction::SaveBestScore(int stage, int level, int step, int newScore) {
    const std::string key = BestScoreKey(stage, level, step);
    // A zone without a key reads as 0, and an equal score writes nothing, so the entry can only
    // rise.
    if (PlayerPrefs::GetInt(key, 0) < newScore) {
        PlayerPrefs::SetInt(key, newScore);
        PlayerPrefs::Save();
    }
}

// Takes Refs, not plain pointers, because the car and its body can be destroyed during the hold.
Routine ResultAction::DelayedAction(Ref<Rigidbody> rb, Ref<Player> player, bool isFinish) {
    co_await WaitForSeconds(kHoldSeconds);
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        SetShown(gm->alertPanel, false);
        SetShown(gm->resultPanel, false);
    }
    // Gravity comes back before the early return below, so the body is released even when the car
    // or GameManager is missing.
    if (Rigidbody* body = rb.get()) body->useGravity = true;
    Player* car = player.get();
    if (!car || !gm) co_return;

    // Live again before the next zone shows, so that its sky is the zone's own.
    gm->isLive = true;
    gm->killZombieNum = 0;
    if (isFinish) {
        if (gm->replayMode) {
            // The car goes back first: leaving for the stage map then ends the run
            // for good, and the map and lobby never see a live run.
            car->ResetCarPosition();
            gm->mapScene();
            co_return;
        }
        // The zone changes before the car is reset, so the reset at the end runs with the new zone
        // in place.
        if (Stages* stages = gm->stages.get()) stages->Next();
    } else {
        for (TrailRenderer* trail : car->getComponentsInChildren<TrailRenderer>()) trail->Clear();
    }
    // The car is looked up again, because the zone change above may have removed it.
    if ((car = player.get())) car->ResetCarPosition();
}
