/*
 * Turns the first goal touch of a run into the end of the race: the shared isFinish flag on
 * GameManager drops later touches, and the parent's AutoRaceCar handles the first.
 */
#include "Code/racing/TriggerHandler.h"

#include "Code/game/GameManager.h"
#include "Code/racing/AutoRaceCar.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<TriggerHandler>("TriggerHandler");
}  // namespace

void TriggerHandler::onTriggerEnter(Collider& other) {
    if (!other.CompareTag("Finish")) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->isFinish) return;
    gm->isFinish = true;
    GameObject* parent = gameObject().parent();
    if (AutoRaceCar* car = parent ? parent->getComponent<AutoRaceCar>() : nullptr) car->OnChildTriggerEnter(other);
}
