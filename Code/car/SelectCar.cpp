/*
 * Switches every listed car off, then turns on the one SelCar picks, so at most one listed car is
 * active when the camera is retargeted.
 */
#include "Code/car/SelectCar.h"

#include <fmt/format.h>

#include "Code/car/FollowCamera.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<SelectCar>("SelectCar")
                     .field("cars", &SelectCar::cars)
                     .field("followCam", &SelectCar::followCam)
                     .method("carON", &SelectCar::carON);
}  // namespace

void SelectCar::carON() {
    for (const Ref<GameObject>& car : cars)
        if (GameObject* g = car.get()) g->setActive(false);
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gameObject().activeInHierarchy() && gm->efSound == 1) {
        if (Sounder* s = gm->sounder.get()) {
            if (AudioSource* idle = s->Enging.get()) idle->Play();
            s->PlayEngineStart(gm->SelCar);
        }
    }
    // A negative or too large index, or an empty entry, leaves all the cars hidden and the
    // camera's target untouched: with three cars, index 3 already fails the size test.
    const int index = gm->SelCar;
    if (index < 0 || index >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(index)]) {
        Log::warning(fmt::format("SelectCar: there is no car object for car index {}", index));
        return;
    }
    cars[static_cast<size_t>(index)]->setActive(true);
    if (FollowCamera* cam = followCam.get()) cam->SetTarget();
}
