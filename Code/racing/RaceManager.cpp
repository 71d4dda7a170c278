/*
 * Runs a race from countdown to defeat for the AI cars in its list. StartCountdown counts down,
 * then gives the player control and releases the cars through OnStart. When an AI car wins, it
 * calls OnRaceFinished, which stops them all and starts RaceLost; that routine shows the defeat,
 * calls the GameManager's Hit and puts every car back. Cars are left stopped by a reset, so
 * another countdown or OnStart is needed before they drive.
 */
#include "Code/racing/RaceManager.h"

#include <fmt/format.h>

#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "Code/racing/AutoRaceCar.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<RaceManager>("RaceManager")
                     .field("cars", &RaceManager::cars)
                     .field("resetDelay", &RaceManager::resetDelay)
                     .field("countdownTime", &RaceManager::countdownTime)
                     .field("countdownText", &RaceManager::countdownText)
                     .method("StartCountdown", &RaceManager::StartCountdown)
                     .method("OnStart", &RaceManager::OnStart)
                     .method("carStop", &RaceManager::carStop)
                     .method("resetPosition", &RaceManager::resetPosition);

// Positional, in the order English, Korean, Japanese, Russian, Chinese, German, French.
const LocalizationManager::LocalizationText kFirstPlace{"1st place", "1위",    "第1位",   "1-е место",
                                                        "第一名",    "1. Platz", "1ᵉʳ Rang"};

}  // namespace

void RaceManager::awake() { Instance = this; }

void RaceManager::onEnable() { resetPosition(); }

// Callers must handle null, which is returned when there is no manager or, with active set, when
// it is hidden. The skipped text only names the dropped action in the log.
RaceManager* RaceManager::LiveInstance(const char* skipped, bool active) {
    RaceManager* rm = Instance.get();
    if (rm && (!active || rm->gameObject().activeInHierarchy())) return rm;
    Log::warning(fmt::format("RaceManager: no {}race manager in play; {} is skipped", rm ? "shown " : "", skipped));
    return nullptr;
}

void RaceManager::OnStart() {
    // Hidden cars keep isStopped set, so they do not drive off if shown later.
    for (const Ref<AutoRaceCar>& ref : cars)
        if (AutoRaceCar* car = ref.get())
            if (car->gameObject().activeInHierarchy()) car->isStopped = false;
}

void RaceManager::carStop() {
    for (const Ref<AutoRaceCar>& ref : cars)
        if (AutoRaceCar* car = ref.get()) car->StopCar();
}

void RaceManager::resetPosition() {
    for (const Ref<AutoRaceCar>& ref : cars)
        if (AutoRaceCar* car = ref.get()) car->ResetCarPosition();
}

void RaceManager::OnRaceFinished(AutoRaceCar* winner) {
    Log::info((winner ? winner->gameObject().name : std::string()) + "이(가) 우승했습니다!");
    if (GameManager* gm = GameManager::Instance.get())
        if (Sounder* s = gm->sounder.get()) s->CarSoundStop();
    carStop();
    startRoutine(RaceLost());
}

std::string RaceManager::GetID() {
    // Without this check an empty list would be indexed; the loss message then simply has no name.
    if (idList.empty()) return "";
    return idList[static_cast<size_t>(Random::Range(0, static_cast<int>(idList.size())))];
}

void RaceManager::StartCountdown() { startRoutine(RaceCountdown()); }

Routine RaceManager::RaceCountdown() {
    // The fraction is dropped: a countdownTime of 3.7 counts 3, 2, 1. With "GO!" held for half a
    // second, control comes 3.5 s after the start.
    for (int i = static_cast<int>(countdownTime); i > 0; --i) {
        SetText(countdownText, std::to_string(i));
        if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, &Sounder::Count);
        co_await WaitForSeconds(1.0f);
    }
    SetText(countdownText, "GO!");
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, &Sounder::Go);
    co_await WaitForSeconds(0.5f);
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, &Sounder::Accel);
    if (GameManager* gm = GameManager::Instance.get())
        if (Player* player = gm->GetActivePlayer()) player->canControl = true;
    // Without a shown race manager of the area the AI cars stay where they are.
    if (RaceManager* rm = Instance.get())
        if (rm->gameObject().activeInHierarchy()) rm->OnStart();
    SetText(countdownText, "");
}

Routine RaceManager::RaceLost() {
    // With a resetDelay of 2, the popup appears 1 s after the win and closes 2 s later, at 3 s.
    co_await WaitForSeconds(resetDelay * 0.5f);
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        SetShown(gm->faildPopup, true);
        SetText(gm->winNameTxt, LocalizationManager::GetLocalizedText(kFirstPlace) + " " + GetID());
    }
    // The lost race sounds its Go whatever the effect switch says.
    if (Sounder* s = gm ? gm->sounder.get() : nullptr)
        if (AudioSource* go = s->Go.get()) go->Play();
    co_await WaitForSeconds(resetDelay);
    // Looked up again because the GameManager may have gone during the wait, which would leave the
    // earlier pointer dangling.
    gm = GameManager::Instance.get();
    if (gm) {
        gm->Hit();
        SetShown(gm->faildPopup, false);
    }
    // Besides moving the AI cars back, this clears raceFinished, without which they would stand
    // still in the next race.
    resetPosition();
    if (gm)
        if (Player* player = gm->GetActivePlayer()) player->ResetCarPosition();
}
