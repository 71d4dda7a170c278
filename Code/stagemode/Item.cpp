/*
 * Collects a pickup once per showing: the contact adds the time, refreshes the clock text, plays
 * the sound, opens the popup and hides the object.
 */
#include "Code/stagemode/Item.h"

#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CountdownTimer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<Item>("Item");

constexpr float kBonusSeconds = 10.0f;
}  // namespace

void Item::onEnable() {
    isCollected = false;
    // Collecting switches the collider off, and showing the object again does not undo that, so it
    // is switched on here.
    if (Collider* own = getComponent<Collider>()) own->setEnabled(true);
}

void Item::onTriggerEnter(Collider& other) {
    if (isCollected || !other.CompareTag("Player")) return;
    // Set before the bonus is paid, so a second contact cannot add another 10 s.
    isCollected = true;
    if (Collider* own = getComponent<Collider>()) own->setEnabled(false);
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        if (CountdownTimer* timer = gm->countdownTimer.get()) {
            timer->remainingTime += kBonusSeconds;
            timer->UpdateCountdownText();
        }
        if (Sounder* s = gm->sounder.get()) {
            AudioSource* pickup = s->GetItem.get();
            if (pickup && pickup->isActiveAndEnabled() && gm->efSound == 1) pickup->Play();
        }
        if (GameObject* popup = gm->popupItem.get()) popup->setActive(true);
    }
    gameObject().setActive(false);
}
