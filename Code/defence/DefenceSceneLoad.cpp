/*
 * Loads and unloads the Defence scene on top of the current one, keeps count of the lives, and
 * drives the result popup and the stage reward. Loading runs from LoadDefenceScene through a
 * routine to OnSceneLoaded; loadPending_ is cleared by a finished or cancelled load, so finding it
 * still set afterwards means failure. A recount that finds no zombies lets the spawner clear the
 * stage unless defenceFaild is set. ArmReward has to run before getReward for a press to pay
 * anything.
 */
#include "Code/defence/DefenceSceneLoad.h"

#include <algorithm>
#include <cstdint>

#include "Code/car/Player.h"
#include "Code/defence/DefenceTexts.h"
#include "Code/defence/PostProcessEffect.h"
#include "Code/defence/ZombieManager.h"
#include "Code/defence/ZombieSpawner.h"
#include "Code/defence/defenceEnviroment.h"
#include "Code/game/GameManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
const auto reg = ComponentType<DefenceSceneLoad>("DefenceSceneLoad")
                     .field("currentZombieNumTxt", &DefenceSceneLoad::currentZombieNumTxt)
                     .field("waveTxt", &DefenceSceneLoad::waveTxt)
                     .field("countdownTxt", &DefenceSceneLoad::countdownTxt)
                     .field("stageTxt", &DefenceSceneLoad::stageTxt)
                     .field("stageTxt2", &DefenceSceneLoad::stageTxt2)
                     .field("stepTxt", &DefenceSceneLoad::stepTxt)
                     .field("stagePopupTxt", &DefenceSceneLoad::stagePopupTxt)
                     .field("rewardTxt", &DefenceSceneLoad::rewardTxt)
                     .field("popupTitleTxt", &DefenceSceneLoad::popupTitleTxt)
                     .field("totalMoneyTxt", &DefenceSceneLoad::totalMoneyTxt)
                     .field("defencePopup", &DefenceSceneLoad::defencePopup)
                     .field("defenceLife", &DefenceSceneLoad::defenceLife)
                     .field("nextBtn", &DefenceSceneLoad::nextBtn)
                     .field("startBtn", &DefenceSceneLoad::startBtn)
                     .field("continuBtn", &DefenceSceneLoad::continuBtn)
                     .field("replayBtn", &DefenceSceneLoad::replayBtn)
                     .field("nextStepBtn", &DefenceSceneLoad::nextStepBtn)
                     .field("allClearBtn", &DefenceSceneLoad::allClearBtn)
                     .field("lobbyBtn", &DefenceSceneLoad::lobbyBtn)
                     .field("rewardBtn", &DefenceSceneLoad::rewardBtn)
                     .field("postProcessEffect", &DefenceSceneLoad::postProcessEffect)
                     .field("Fx00", &DefenceSceneLoad::Fx00)
                     .field("defenceEnviroment", &DefenceSceneLoad::defenceEnviroment)
                     .field("defenceFaild", &DefenceSceneLoad::defenceFaild)
                     .method("LoadDefenceScene", &DefenceSceneLoad::LoadDefenceScene)
                     .method("UnloadDefenceScene", &DefenceSceneLoad::UnloadDefenceScene)
                     .method("defenceCurrentZombie", &DefenceSceneLoad::defenceCurrentZombie)
                     .method("resetLife", &DefenceSceneLoad::resetLife);

constexpr const char* kDefenceScene = "Defence";
constexpr float kRewardCountSeconds = 3.0f;
constexpr int kRewardPerStageStep = 30;

void SetButtonShown(const Ref<Button>& button, bool shown) {
    if (Button* b = button.get()) b->gameObject().setActive(shown);
}

// Takes a pointer to member so that one helper can stop any of the Sounder's sources; a missing
// manager, sounder or source makes it do nothing.
void StopEffect(Ref<AudioSource> Sounder::*source) {
    GameManager* gm = GameManager::Instance.get();
    if (Sounder* s = gm ? gm->sounder.get() : nullptr)
        if (AudioSource* a = ((*s).*source).get()) a->Stop();
}

void StopFx(const Ref<ParticleSystem>& fx) {
    if (ParticleSystem* p = fx.get()) {
        p->gameObject().setActive(false);
        p->Stop();
    }
}

// The live "Defence" scene: loaded and not on its way out.
Scene* LiveDefenceScene() {
    Scene* s = World::current().sceneByName(kDefenceScene);
    return s && !s->unloading() ? s : nullptr;
}
}  // namespace

// The cast widens step before the multiplication, so the product is formed in 64 bits and reaches
// Money::Add without int overflow. Step 2, stage 5 pays 2 * 5 * 30 = 300.
int DefenceSceneLoad::StageReward(int step, int stage) {
    return Money::Add(0, static_cast<std::int64_t>(step) * stage * kRewardPerStageStep);
}

// --- creation, enable and disable ---

void DefenceSceneLoad::start() {
    GameObject* lives = defenceLife.get();
    // lifeIndex is the index of the last icon still lit: three icons give 2. Without a lives
    // object it is -1, so the first lost life already fails the defence.
    lifeIndex = lives ? static_cast<int>(lives->children().size()) - 1 : -1;
    if (Button* b = rewardBtn.get()) {
        // The flag keeps the button to a single listener from this component, so one press runs
        // getReward once.
        if (!rewardBound_) {
            rewardBound_ = true;
            Ref<DefenceSceneLoad> self = this;
            b->onClick.addListener([self] {
                if (DefenceSceneLoad* me = self.get()) me->getReward();
            });
        }
        // The button stays dead until ArmReward enables it.
        b->interactable = false;
    }
}

void DefenceSceneLoad::onEnable() {
    if (GameManager* gm = GameManager::Instance.get()) gm->totalMoney = Money::ReadSaved();
    if (SceneManager* scenes = World::current().system<SceneManager>()) {
        Ref<DefenceSceneLoad> self = this;
        // The handle is kept because onDisable needs it to take the listener off again; otherwise
        // each enable would add one more and OnSceneLoaded would run several times per load.
        loadedListener_ = scenes->sceneLoaded.addListener([self](Scene* scene, LoadSceneMode) {
            if (DefenceSceneLoad* me = self.get(); me && scene) me->OnSceneLoaded(scene->name());
        });
    }
    defenceUiReset();
    StopFx(Fx00);
}

void DefenceSceneLoad::onDisable() {
    if (SceneManager* scenes = World::current().system<SceneManager>())
        scenes->sceneLoaded.removeListener(loadedListener_);
    loadedListener_ = 0;
}

// Leaves lobbyBtn as it is, unlike HidePopupButtons, which hides that one too.
void DefenceSceneLoad::defenceUiReset() {
    for (const Ref<Button>* b : {&nextBtn, &continuBtn, &startBtn, &replayBtn, &nextStepBtn, &allClearBtn})
        SetButtonShown(*b, false);
    SetShown(defencePopup, false);
}

void DefenceSceneLoad::HidePopupButtons() {
    for (const Ref<Button>* b : {&nextBtn, &startBtn, &continuBtn, &replayBtn, &nextStepBtn, &allClearBtn, &lobbyBtn})
        SetButtonShown(*b, false);
}

// --- loading and unloading ---

void DefenceSceneLoad::LoadDefenceScene() {
    sceneToLoad = kDefenceScene;
    if (!World::current().system<SceneManager>()) return;
    Scene* loaded = World::current().sceneByName(sceneToLoad);
    if (loaded && !loaded->unloading()) {
        Log::warning("🚨 씬이 이미 로드되었거나 이름이 설정되지 않음.");
        return;
    }
    loadedSceneName = sceneToLoad;
    // Must be set before the routine starts, since LoadAfterUnload gives up as soon as it finds
    // the flag false.
    loadPending_ = true;
    startRoutine(LoadAfterUnload());
}

// The scene of the last visit may still be on its way out: the load follows its unload.
Routine DefenceSceneLoad::LoadAfterUnload() {
    // Looks the scene up afresh each frame instead of holding the pointer across the wait, because
    // the old scene goes away in the meantime.
    while (Scene* old = World::current().sceneByName(sceneToLoad)) {
        if (!old->unloading()) break;
        co_await NextFrame{};
    }
    SceneManager* scenes = World::current().system<SceneManager>();
    // UnloadDefenceScene may have cleared the flag during the wait, which cancels the load before
    // it is requested.
    if (!loadPending_ || !scenes) co_return;
    scenes->loadScene(sceneToLoad, LoadSceneMode::Additive);
    // A plain load completes in the scene phase of the frame it was asked in (or of
    // the next one, asked between frames): still pending after it means it failed.
    co_await WaitForEndOfFrame{};
    if (loadPending_) LoadFailed();
}

// Undoes the state of the attempt and goes back to the lobby. The name is cleared so that a later
// UnloadDefenceScene does not take the scene for a loaded one.
void DefenceSceneLoad::LoadFailed() {
    loadPending_ = false;
    loadedSceneName.clear();
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SetShown(gm->loadingPanel, false);
    gm->isLoaded = false;
    gm->lobbyScene();
}

void DefenceSceneLoad::OnSceneLoaded(const std::string& sceneName) {
    // The listener hears of every scene that loads, so other names are dropped here before they
    // can end the pending load.
    if (sceneName != sceneToLoad) return;
    loadPending_ = false;
    Log::info("✅ 씬 로드 완료: " + sceneName);
    if (GameManager* gm = GameManager::Instance.get()) gm->isLoaded = true;
    // The word class is needed because the member of the same name hides the type inside this
    // class.
    if (class defenceEnviroment* env = defenceEnviroment.get()) env->ApplyEnvironmentSettings();
}

void DefenceSceneLoad::UnloadDefenceScene() {
    SceneManager* scenes = World::current().system<SceneManager>();
    // The spawner spawns nothing more while its scene goes.
    if (ZombieSpawner* spawner = Spawner()) spawner->stopAllRoutines();
    loadPending_ = false;
    if (scenes && !loadedSceneName.empty() && LiveDefenceScene() && loadedSceneName == kDefenceScene) {
        scenes->unloadSceneAsync(loadedSceneName);
        loadedSceneName.clear();
    } else {
        Log::warning("🚨 제거할 씬이 없거나 이미 제거됨.");
    }
    // Runs whether or not there was a scene to unload, and finds the zombies by tag, so it does
    // not depend on which object they hang under.
    for (GameObject* zombie : World::current().findGameObjectsWithTag("defenceZombie")) destroy(zombie);
    if (GameManager* gm = GameManager::Instance.get()) gm->isDefencePlaying = false;
    // Also clears defenceFaild, so the next visit starts with full lives and its stages can clear
    // again.
    resetLife();
}

ZombieSpawner* DefenceSceneLoad::Spawner() const {
    Scene* scene = LiveDefenceScene();
    if (!scene) return nullptr;
    for (const auto& root : scene->roots())
        if (ZombieSpawner* s = root->getComponentInChildren<ZombieSpawner>(true)) return s;
    return nullptr;
}

// --- lives and the recount ---

void DefenceSceneLoad::resetLife() {
    GameObject* lives = defenceLife.get();
    if (lives)
        for (const auto& icon : lives->children()) icon->setActive(true);
    lifeIndex = lives ? static_cast<int>(lives->children().size()) - 1 : -1;
    defenceFaild = false;
}

// Takes one life and hides its icon. With three icons lifeIndex goes from 2 to 1 and icon 2 goes
// dark; the third call takes it from 0 to -1, hides icon 0 and falls through to the failure part.
void DefenceSceneLoad::lifeCheck() {
    lifeIndex -= 1;
    const int lost = lifeIndex + 1;
    GameObject* lives = defenceLife.get();
    // The lower bound matters once the lives are used up: a further call would make lost -1, which
    // is no valid index.
    if (lives && lost >= 0 && lost < static_cast<int>(lives->children().size()))
        lives->children()[static_cast<size_t>(lost)]->setActive(false);
    if (lifeIndex >= 0) {
        if (PostProcessEffect* flash = postProcessEffect.get()) flash->ShowDamageEffect();
        return;
    }
    // Set ahead of the popup and the spawner call, so that from here on a recount of zero cannot
    // clear the stage.
    defenceFaild = true;
    // ShowPopup only switches on the buttons it is given, so those left from an earlier popup have
    // to be hidden first.
    HidePopupButtons();
    ShowPopup(DefenceTexts::kFailedTitle, {replayBtn});
    if (ZombieSpawner* spawner = Spawner()) spawner->faild();
    GameManager* gm = GameManager::Instance.get();
    if (Player* car = gm ? gm->GetActivePlayer() : nullptr) {
        car->canControl = false;
        car->zeroMovement();
    }
}

void DefenceSceneLoad::defenceCurrentZombie() {
    ZombieManager* registry = ZombieManager::Instance.get();
    if (!registry) return;
    const int n = registry->GetZombieCount();
    SetText(currentZombieNumTxt, DefenceTexts::ZombieCount(n));
    // The count is published to the manager before StageClear can run, so anything reading it
    // there sees the new number.
    if (GameManager* gm = GameManager::Instance.get()) gm->defenceSpawnZombie = n;
    // A failed defence waits for its replay: no stage clears under the failure popup.
    if (n < 1 && !defenceFaild)
        if (ZombieSpawner* spawner = Spawner()) spawner->StageClear();
}

// --- the popup ---

void DefenceSceneLoad::ShowPopup(const std::string& title, const std::vector<Ref<Button>>& activeButtons) {
    // The stage label comes from the saved key while the reward comes from the manager's step and
    // stage, so both have to be up to date before the popup opens.
    currentStage = PlayerPrefs::GetInt("defenceStage", 0);
    SetText(popupTitleTxt, title);
    SetText(stagePopupTxt, DefenceTexts::Format(DefenceTexts::Raid(), currentStage));
    GameManager* gm = GameManager::Instance.get();
    if (gm) SetText(rewardTxt, CurrencyFormatter::FormatLocalizedMoney(StageReward(gm->defenceStep, gm->defenceStage)));
    SetShown(defencePopup, true);
    for (const Ref<Button>& b : activeButtons) SetButtonShown(b, true);
    // Showing any popup ends the playing state; HidePopup does not turn it back on, which is left
    // to the caller.
    if (gm) gm->isDefencePlaying = false;
}

void DefenceSceneLoad::HidePopup(const std::vector<Ref<Button>>& activeButtons) {
    SetText(popupTitleTxt, "");
    SetText(stagePopupTxt, "");
    SetText(rewardTxt, "");
    SetShown(defencePopup, false);
    for (const Ref<Button>& b : activeButtons) SetButtonShown(b, false);
}

// --- the stage reward ---

void DefenceSceneLoad::ArmReward() {
    GameManager* gm = GameManager::Instance.get();
    // The amount is fixed here, so a step or stage change between arming and the press does not
    // alter what is paid.
    armedReward_ = gm ? StageReward(gm->defenceStep, gm->defenceStage) : 0;
    if (Button* b = rewardBtn.get()) b->interactable = true;
    if (ParticleSystem* fx = Fx00.get()) {
        fx->gameObject().setActive(true);
        fx->Play();
    }
}

void DefenceSceneLoad::getReward() {
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, &Sounder::getSound);
    // The amount is taken and zeroed before the routine starts, so a second call without a new
    // ArmReward pays 0.
    const int reward = armedReward_;
    armedReward_ = 0;
    if (Button* b = rewardBtn.get()) b->interactable = false;
    StopFx(Fx00);
    startRoutine(rewardDisplay(reward));
}

// The balance and the key take the reward at the press; the count-up only shows it.
Routine DefenceSceneLoad::rewardDisplay(int rewardMondy) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) co_return;
    // Read before the reward is added; read afterwards, the count-up would have no distance left
    // to cover.
    const int start = gm->totalMoney;
    const int target = Money::AddToBalance(*gm, rewardMondy);
    // Saving ahead of the three-second count means that cutting the display short does not cost
    // the player the reward.
    PlayerPrefs::Save();
    Sounder::PlayEffect(*gm, &Sounder::moneySound);
    float elapsed = 0;
    while (elapsed < kRewardCountSeconds) {
        elapsed += Time::deltaTime();
        // Linear in elapsed time: from 1000 with a reward of 300, 1.5 seconds in shows 1000 + 300
        // * 0.5 = 1150. The min stops the last frame from running past the target.
        const float shown = static_cast<float>(start) +
                            static_cast<float>(target - start) * std::min(elapsed / kRewardCountSeconds, 1.0f);
        SetText(totalMoneyTxt, CurrencyFormatter::FormatLocalizedMoney(static_cast<std::int64_t>(shown)));
        co_await NextFrame{};
    }
    // Writes the exact integer at the end, because a float cannot hold every whole number above
    // 16,777,216 and the counted value may be slightly off.
    SetText(totalMoneyTxt, CurrencyFormatter::FormatLocalizedMoney(target));
    StopEffect(&Sounder::moneySound);
}
