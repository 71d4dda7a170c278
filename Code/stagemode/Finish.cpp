/*
 * Turns the car's first contact into the end of a run: it checks the contact, sets GameManager's
 * finished flag, stops the cars or the clock, and passes the car to ResultAction unless defence
 * mode is on.
 */
#include "Code/stagemode/Finish.h"

#include "Code/car/CarLinks.h"
#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/ResultAction.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<Finish>("Finish");
}  // namespace

void Finish::onTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->isFinish) return;
    // The car is found before anything changes: a contact of a "Player"
    // collider without a car (no body, or no car on it) is ignored.
    Rigidbody* rb = other.attachedRigidbody();
    Player* player = rb ? rb->getComponent<Player>() : nullptr;
    if (!rb || !player) return;

    gm->isFinish = true;
    if (Button* pause = gm->pauseButton.get()) pause->interactable = false;
    if (gm->racingMode)
        CarLinks::StopRaceCars();
    else if (CountdownTimer* timer = gm->countdownTimer.get())
        timer->StopCountdown();

    // Goal and obstacle share this component, so its own object's tag decides which of the two was
    // hit.
    const bool isFinish = CompareTag("Finish");
    if (isFinish) {
        Sounder::PlayEffect(*gm, &Sounder::Success);
        if (!gm->replayMode) gm->SaveCurrentLevel();
    } else {
        Sounder::PlayEffect(*gm, &Sounder::Hit);
        if (gm->defenceMode) {
            CarLinks::ShowCrashPopup(*gm);
            player->zeroMovement();
        }
    }
    // Defence mode gets no tally and no hold from here; the car was already stopped above on a
    // crash.
    if (!gm->defenceMode)
        if (ResultAction* result = gm->resultAction.get()) result->HandleCollision(rb, player, isFinish);
}
