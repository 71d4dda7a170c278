/*
 * Keeps the progress of the normal, racing and defence modes in fields mirrored by PlayerPrefs
 * keys, and switches the game between its screens. At creation the surviving instance loads the
 * store and then corrects it; later currentInfo reloads the fields and copies the active mode's
 * progress into step, stage and level. The play scenes raise the run flags and swap the cameras,
 * and outPlayScene undoes that for the lobby, the map and the game-over screen. Oil has its own
 * cycle: the popup stops time, the refill restarts it, and a routine counts the display up before
 * the amount is stored.
 */
#include "Code/game/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Code/car/FollowCamera.h"
#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/game/PlaySceneCode.h"
#include "Code/garage/AvatarSceneLoad.h"
#include "Code/garage/Skiner.h"
#include "Code/garage/Tuning.h"
#include "Code/racing/RaceManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/ResultAction.h"
#include "Code/stagemode/Stages.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
// Defined ahead of reg so that it is initialised first, as statics in one file are set up in order
// of definition; reg's targetScore field is a list of this type.
const auto scoreListType = DataType<GameManager::ScoreList>("GameManager.ScoreList")
                               .field("targetLevel", &GameManager::ScoreList::targetLevel);

const auto reg = ComponentType<GameManager>("GameManager")
                     .field("level", &GameManager::level)
                     .field("replayLevel", &GameManager::replayLevel)
                     .field("stage", &GameManager::stage)
                     .field("replayStage", &GameManager::replayStage)
                     .field("replayStep", &GameManager::replayStep)
                     .field("racingStage", &GameManager::racingStage)
                     .field("racingLevel", &GameManager::racingLevel)
                     .field("step", &GameManager::step)
                     .field("racingStep", &GameManager::racingStep)
                     .field("defenceStep", &GameManager::defenceStep)
                     .field("defenceStage", &GameManager::defenceStage)
                     .field("wave", &GameManager::wave)
                     .field("waveMax", &GameManager::waveMax)
                     .field("oilMax", &GameManager::oilMax)
                     .field("defenceMaxStep", &GameManager::defenceMaxStep)
                     .field("maxLevel", &GameManager::maxLevel)
                     .field("racingMode", &GameManager::racingMode)
                     .field("replayMode", &GameManager::replayMode)
                     .field("defenceMode", &GameManager::defenceMode)
                     .field("isPlaying", &GameManager::isPlaying)
                     .field("isEnding", &GameManager::isEnding)
                     .field("isPause", &GameManager::isPause)
                     .field("isFinish", &GameManager::isFinish)
                     .field("isLive", &GameManager::isLive)
                     .field("hitMode", &GameManager::hitMode)
                     .field("isDefencePlaying", &GameManager::isDefencePlaying)
                     .field("isLoaded", &GameManager::isLoaded)
                     .field("zone", &GameManager::zone)
                     .field("oil", &GameManager::oil)
                     .field("SelCar", &GameManager::SelCar)
                     .field("totalMoney", &GameManager::totalMoney)
                     .field("bounusMoney", &GameManager::bounusMoney)
                     .field("baseMoney", &GameManager::baseMoney)
                     .field("zombieMoney", &GameManager::zombieMoney)
                     .field("killZombieNum", &GameManager::killZombieNum)
                     .field("defenceKillZombie", &GameManager::defenceKillZombie)
                     .field("defenceSpawnZombie", &GameManager::defenceSpawnZombie)
                     .field("maxStage", &GameManager::maxStage)
                     .field("maxStep", &GameManager::maxStep)
                     .field("bgSound", &GameManager::bgSound)
                     .field("efSound", &GameManager::efSound)
                     .field("result", &GameManager::result)
                     .field("isRacingAllClear", &GameManager::isRacingAllClear)
                     .field("isNormalAllClear", &GameManager::isNormalAllClear)
                     .field("isRearViewCamera", &GameManager::isRearViewCamera)
                     .field("playSceneCode", &GameManager::playSceneCode)
                     .field("sounder", &GameManager::sounder)
                     .field("stages", &GameManager::stages)
                     .field("resultAction", &GameManager::resultAction)
                     .field("countdownTimer", &GameManager::countdownTimer)
                     .field("raceManager", &GameManager::raceManager)
                     .field("avatarSceneLoad", &GameManager::avatarSceneLoad)
                     .field("defenceSceneLoad", &GameManager::defenceSceneLoad)
                     .field("selectCar", &GameManager::selectCar)
                     .field("skiner", &GameManager::skiner)
                     .field("tuning", &GameManager::tuning)
                     .field("followCamera", &GameManager::followCamera)
                     .field("faildTxt", &GameManager::faildTxt)
                     .field("countdownText", &GameManager::countdownText)
                     .field("winNameTxt", &GameManager::winNameTxt)
                     .field("oilTxt", &GameManager::oilTxt)
                     .field("mapOilTxt", &GameManager::mapOilTxt)
                     .field("pauseButton", &GameManager::pauseButton)
                     .field("oilButton", &GameManager::oilButton)
                     .field("loadingPanel", &GameManager::loadingPanel)
                     .field("nextPanel", &GameManager::nextPanel)
                     .field("racePanel", &GameManager::racePanel)
                     .field("faildPopup", &GameManager::faildPopup)
                     .field("resultPanel", &GameManager::resultPanel)
                     .field("alertPanel", &GameManager::alertPanel)
                     .field("oilPanel", &GameManager::oilPanel)
                     .field("oilIcon", &GameManager::oilIcon)
                     .field("uiCam", &GameManager::uiCam)
                     .field("ingameCam", &GameManager::ingameCam)
                     .field("newIcon", &GameManager::newIcon)
                     .field("popupItem", &GameManager::popupItem)
                     .field("introObj", &GameManager::introObj)
                     .field("lobbyObj", &GameManager::lobbyObj)
                     .field("playObj", &GameManager::playObj)
                     .field("tuningObj", &GameManager::tuningObj)
                     .field("mapObj", &GameManager::mapObj)
                     .field("endObj", &GameManager::endObj)
                     .field("stepName", &GameManager::stepName)
                     .field("targetScore", &GameManager::targetScore)
                     .method("playScene", &GameManager::playScene)
                     .method("defenceScene", &GameManager::defenceScene)
                     .method("lobbyScene", &GameManager::lobbyScene)
                     .method("mapScene", &GameManager::mapScene)
                     .method("tuningScene", &GameManager::tuningScene)
                     .method("avatarScene", &GameManager::avatarScene)
                     .method("GameOver", &GameManager::GameOver)
                     .method("oilPopup", &GameManager::oilPopup);

// The save cap of a zone: the finish never saves a zone index above this.
constexpr int kTopSavedZone = 8;
// The stages of a defence step.
constexpr int kDefenceStages = 10;

// A gone object counts as none.
void StopSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Stop();
}
}  // namespace

// --- creation and start ---

void GameManager::awake() {
    // A second manager destroys its own object before it touches the store or the button, so the
    // first one keeps its state.
    if (Instance) {
        destroy(&gameObject());
        return;
    }
    Instance = this;
    keepAcrossLoads(&gameObject());
    if (Button* b = oilButton.get()) {
        Ref<GameManager> self = this;
        b->onClick.addListener([self] {
            if (GameManager* gm = self.get()) gm->OnOilResetButtonClick();
        });
    }
    // The order matters: loading fills the fields, and the range check then corrects those fields
    // and their keys. Swapped, the check would see the field defaults and the loaded values would
    // pass unchecked.
    InitializeGameData();
    KeepSavedProgressInRange();
}

void GameManager::start() {
    // A duplicate has destroyed its object at creation and takes no part.
    if (Instance.get() != this) return;
    LocalizationManager::InitLanguageFromLocale();
    LocalizationManager::InvokeLanguageChanged();
    SetShown(introObj, true);
}

// --- progress ---

void GameManager::InitializeGameData() {
    // Every field here is overwritten from the store, including totalMoney and oil, so a change
    // that was not written to its key is lost when currentInfo runs this again.
    step = LoadOrInitialize("Step", 1);
    racingStep = LoadOrInitialize("racingStep", 1);
    defenceStep = LoadOrInitialize("defenceStep", 1);
    defenceStage = LoadOrInitialize("defenceStage", 1);
    KeepDefenceProgressInRange();
    stage = LoadOrInitialize("Stage", 1);
    racingStage = LoadOrInitialize("racingStage", 1);
    racingLevel = LoadOrInitialize("racingLevel", 0);
    level = LoadOrInitialize("Level", 0);
    totalMoney = LoadOrInitialize(Money::kBalanceKey, 0);
    isRacingAllClear = LoadOrInitialize("isRacingAllClear", 0);
    isNormalAllClear = LoadOrInitialize("isNormalAllClear", 0);
    isRearViewCamera = LoadOrInitialize("isRearViewCamera", 0);
    oil = LoadOrInitialize("Oil", oilMax);
}

namespace {
// Brings one saved value back into low..high, with a warning naming the key; true when it changed.
bool ClampSavedKey(std::string_view key, int& field, int low, int high) {
    // An upper limit below the lower one skips the check, since std::clamp is undefined for such a
    // pair; a maxStep of 0 would cause it. Otherwise, with a range of 1..11, -5 becomes 1, 14
    // becomes 11 and 11 stays.
    if (high < low || (field >= low && field <= high)) return false;
    const int corrected = std::clamp(field, low, high);
    Log::warning(fmt::format("GameManager: saved \"{}\" was {}, outside {}..{}; it is now {}", key, field, low, high,
                             corrected));
    field = corrected;
    PlayerPrefs::SetInt(key, corrected);
    return true;
}

// A flag other than 0 or 1 reads as off in one place and flips to off in another:
// it is made 0, with a warning; true when it changed.
bool KeepSavedFlag(std::string_view key, int& field) {
    if (field == 0 || field == 1) return false;
    Log::warning(fmt::format("GameManager: saved \"{}\" was {}, neither 0 nor 1; it is now 0", key, field));
    field = 0;
    PlayerPrefs::SetInt(key, 0);
    return true;
}

// The store answers a read of another type with the default: a key that gives
// back both extremes as its value holds no whole number.
bool HoldsInt(std::string_view key) {
    constexpr int low = std::numeric_limits<int>::min();
    constexpr int high = std::numeric_limits<int>::max();
    // Either read alone could be fooled by a stored number equal to its default. A stored minimum
    // equals low in the first read but differs from high in the second, so it still counts as a
    // number; text returns low and then high and fails both.
    return PlayerPrefs::GetInt(key, low) != low || PlayerPrefs::GetInt(key, high) != high;
}
}  // namespace

// A store written by an older or damaged build may hold progress outside the
// ranges the game plays in (a negative area shows as "Area -5" and loads no
// scene). At launch every such value is brought back into its range and saved.
void GameManager::KeepSavedProgressInRange() {
    // With |= each check runs whatever the earlier ones found; a chain of || would stop at the
    // first corrected value.
    bool changed = false;
    changed |= ClampSavedKey("Step", step, 1, maxStep);
    changed |= ClampSavedKey("racingStep", racingStep, 1, maxStep);
    changed |= ClampSavedKey("Stage", stage, 1, maxStage);
    changed |= ClampSavedKey("racingStage", racingStage, 1, maxStage);
    changed |= ClampSavedKey("racingLevel", racingLevel, 0, kTopSavedZone);
    changed |= ClampSavedKey("Level", level, 0, kTopSavedZone);
    changed |= ClampSavedKey(Money::kBalanceKey, totalMoney, 0, std::numeric_limits<int>::max());
    changed |= ClampSavedKey("Oil", oil, 0, oilMax);
    changed |= KeepSavedFlag("isRearViewCamera", isRearViewCamera);
    if (changed) PlayerPrefs::Save();
}

// The defence progress is read back whenever the keys are (the spawner reads the
// same keys): a step outside 1..defenceMaxStep takes the nearest, and a stage
// outside the step's ten has no nearest value, so the step starts again at stage 1.
void GameManager::KeepDefenceProgressInRange() {
    // Step and stage are corrected independently: step 0 at stage 4 becomes step 1 at stage 4,
    // while step 1200 at stage 14 becomes step 1000 at stage 1 when defenceMaxStep is 1000.
    bool changed = ClampSavedKey("defenceStep", defenceStep, 1, defenceMaxStep);
    if (defenceStage < 1 || defenceStage > kDefenceStages) {
        Log::warning(fmt::format("GameManager: saved \"defenceStage\" was {}, outside 1..{}; it is now 1",
                                 defenceStage, kDefenceStages));
        defenceStage = 1;
        PlayerPrefs::SetInt("defenceStage", 1);
        changed = true;
    }
    if (changed) PlayerPrefs::Save();
}

// A key that holds text or a fraction is no progress at all: like a value out
// of range it is replaced, here by the key's default, and saved.
int GameManager::LoadOrInitialize(std::string_view key, int defaultValue) {
    // HasKey comes first because HoldsInt answers false for an absent key too, and only an
    // existing key should cause the warning. An absent key is written with its default at once, so
    // the next call finds it.
    if (PlayerPrefs::HasKey(key)) {
        if (HoldsInt(key)) return PlayerPrefs::GetInt(key, defaultValue);
        Log::warning(fmt::format("GameManager: saved \"{}\" is not a whole number; it is now {}", key, defaultValue));
    }
    PlayerPrefs::SetInt(key, defaultValue);
    PlayerPrefs::Save();
    return defaultValue;
}

// Reloads all saved fields, then overwrites the normal-mode ones with those of the active mode.
// Racing wins over replay, and replay wins over defence for area and zone, though in defence mode
// the step still comes from defenceStep. The copies stay in the fields until the next reload and
// are not written to the store here.
std::tuple<int, int, int> GameManager::currentInfo() {
    InitializeGameData();
    int zoneSource = level;
    if (racingMode) {
        step = racingStep;
        stage = racingStage;
        zoneSource = racingLevel;
    } else {
        if (defenceMode) step = defenceStep;
        if (replayMode) {
            stage = replayStage;
            zoneSource = replayLevel;
        } else {
            if (defenceMode) stage = defenceStage;
            zoneSource = level;
        }
    }
    // Caps the index after the choice, so a replayed zone 10 is returned as 8 and also left in
    // level as 8.
    level = std::min(zoneSource, kTopSavedZone);
    return {step, stage, level};
}

void GameManager::SaveCurrentLevel() {
    // Stores the zone after the current one without moving the field itself; the next reload picks
    // it up. Zone 3 stores 4, zone 7 stores 8, and zone 8 stores 8 again.
    const int z = racingOrNormalLevel();
    const int saved = z < kTopSavedZone ? z + 1 : z;
    PlayerPrefs::SetInt(racingMode ? "racingLevel" : "Level", saved);
    PlayerPrefs::Save();
}

// Starts one set of progress over at step 1, area 1, zone 0 and takes back its all-clear flag, in
// the fields and the store alike. racingMode alone picks the set; the other one is untouched.
void GameManager::finalClear() {
    if (racingMode) {
        racingStage = 1;
        racingLevel = 0;
        racingStep = 1;
        PlayerPrefs::SetInt("racingStage", 1);
        PlayerPrefs::SetInt("racingLevel", 0);
        PlayerPrefs::SetInt("racingStep", 1);
        isRacingAllClear = 0;
        PlayerPrefs::SetInt("isRacingAllClear", 0);
    } else {
        level = 0;
        stage = 1;
        step = 1;
        PlayerPrefs::SetInt("Stage", 1);
        PlayerPrefs::SetInt("Level", 0);
        PlayerPrefs::SetInt("Step", 1);
        isNormalAllClear = 0;
        PlayerPrefs::SetInt("isNormalAllClear", 0);
    }
    PlayerPrefs::Save();
    DataClear();
}

void GameManager::DataClear() {
    isLive = false;
    zombieMoney = 0;
    killZombieNum = 0;
}

void GameManager::Hit() {
    // Only the first hit drops the kill count; while hitMode stays set, later hits return here and
    // kills counted since then survive.
    if (hitMode) return;
    hitMode = true;
    killZombieNum = 0;
}

void GameManager::SetActivePlayer(Player* player) { currentPlayer = player; }

Player* GameManager::GetActivePlayer() const { return currentPlayer.get(); }

std::optional<int> GameManager::TargetScore(int area, int zoneIndex, int stepNumber) const {
    // Areas count from 1 and zone indexes from 0, so only the area is shifted. Both are checked
    // before use, as the cast to size_t would turn a negative number into a huge index.
    const int areaIndex = area - 1;
    if (areaIndex < 0 || areaIndex >= static_cast<int>(targetScore.size())) {
        Log::warning(fmt::format("GameManager: no target scores for area {} (the table has {} areas)", area,
                                 targetScore.size()));
        return std::nullopt;
    }
    const std::vector<int>& zones = targetScore[static_cast<size_t>(areaIndex)].targetLevel;
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(zones.size())) {
        Log::warning(fmt::format("GameManager: no target score for area {} zone index {} (the area has {} zones)", area,
                                 zoneIndex, zones.size()));
        return std::nullopt;
    }
    // The sum is made in 64 bits and limited to the int range afterwards, so a large table entry
    // or step cannot overflow. A base of 50 at step 2 gives 50 + 10 * 2 = 70.
    const std::int64_t target =
        static_cast<std::int64_t>(zones[static_cast<size_t>(zoneIndex)]) + 10 * static_cast<std::int64_t>(stepNumber);
    return static_cast<int>(
        std::clamp<std::int64_t>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string GameManager::FormatKoreanMoney(int amount) { return CurrencyFormatter::FormatKoreanMoney(amount); }

// --- screens and play ---

void GameManager::playScene() {
    // isPlaying is what later tells lobbyScene and mapScene that a run has to be left. Unlike
    // defenceScene, this method sets the countdown timer and requests no scene load.
    isPlaying = true;
    isEnding = false;
    if (CountdownTimer* timer = countdownTimer.get()) timer->OnSet();
    isLive = true;
    SetShown(uiCam, false);
    SetShown(ingameCam, true);
    SetShown(playObj, true);
    if (Sounder* s = sounder.get()) s->PlayBgm(2);
}

void GameManager::defenceScene() {
    // The current stage is asked to unload first; the defence ground is requested at the end, once
    // the run flags and cameras are set.
    if (Stages* st = stages.get()) st->UnloadCurrentStage();
    isPlaying = true;
    isEnding = false;
    if (Sounder* s = sounder.get()) s->PlayBgm(2);
    isLive = true;
    SetShown(uiCam, false);
    SetShown(ingameCam, true);
    SetShown(playObj, true);
    if (DefenceSceneLoad* d = defenceSceneLoad.get()) d->LoadDefenceScene();
}

void GameManager::outPlayScene() {
    // isPause has to be read before it is cleared: a pause such as the oil popup's leaves the time
    // scale at 0, and the next screen would start frozen without this reset.
    if (isPause) Time::setTimeScale(1);
    isPause = false;
    if (PlaySceneCode* hud = playSceneCode.get()) SetShown(hud->pausePanel, false);
    if (defenceMode)
        if (DefenceSceneLoad* d = defenceSceneLoad.get()) d->UnloadDefenceScene();
    SetText(countdownText, "");
    if (Sounder* s = sounder.get()) s->PlayBgm(1);
    SetShown(faildPopup, false);
    isLive = false;
    zombieMoney = 0;
    killZombieNum = 0;
    SetShown(playObj, false);
    if (Sounder* s = sounder.get()) {
        StopSource(s->Enging);
        StopSource(s->Drive);
        StopSource(s->Accel);
    }
    SetShown(ingameCam, false);
    SetShown(uiCam, true);
    if (!defenceMode)
        if (Stages* st = stages.get()) SetShown(st->currentStage, false);
}

void GameManager::lobbyScene() {
    LocalizationManager::InitLanguageFromLocale();
    // Also entered after GameOver, which has already left play but sets isEnding. The second pass
    // through outPlayScene then finds isPause cleared, leaves the time scale alone, and replaces
    // the result music with track 1.
    if (isPlaying || isEnding) {
        if (CountdownTimer* timer = countdownTimer.get()) timer->ResetCountdown();
        isPlaying = false;
        isEnding = false;
        outPlayScene();
    }
    replayMode = false;
    SetShown(lobbyObj, true);
}

void GameManager::mapScene() {
    if (isPlaying) {
        isPlaying = false;
        outPlayScene();
    }
    SetShown(mapObj, true);
}

void GameManager::tuningScene() { SetShown(tuningObj, true); }

void GameManager::avatarScene() {
    if (AvatarSceneLoad* a = avatarSceneLoad.get()) a->LoadAvatarScene();
}

void GameManager::GameOver(int num) {
    isEnding = true;
    result = num;
    // outPlayScene starts track 1, so track 3 has to be requested after it, or the result screen
    // would get the wrong music.
    outPlayScene();
    if (Sounder* s = sounder.get()) s->PlayBgm(3);
    SetShown(endObj, true);
}

// --- oil ---

void GameManager::oilCheck() {
    // A change to oil needs this call after it: it brings both texts up to date and writes the
    // value that the next InitializeGameData reads back.
    SetText(oilTxt, fmt::format("{}", oil));
    SetText(mapOilTxt, fmt::format("{}", oil));
    PlayerPrefs::SetInt("Oil", oil);
    PlayerPrefs::Save();
}

void GameManager::oilPopup() {
    Sounder::PlayEffect(*this, &Sounder::Alert);
    SetShown(oilPanel, true);
    isPause = true;
    // The refill button is switched off by each use, so opening the popup has to switch it on
    // again.
    if (Button* b = oilButton.get()) b->interactable = true;
    Time::setTimeScale(0);
}

void GameManager::OnOilResetButtonClick() {
    oilReset();
    if (Button* b = oilButton.get()) b->interactable = false;
}

void GameManager::oilReset() {
    Sounder::PlayEffect(*this, &Sounder::oilReset);
    isPause = false;
    Time::setTimeScale(1);
    // The full amount counts at once; the routine started below only animates the text and stores
    // the value when it is done.
    oil = oilMax;
    SetShown(oilPanel, false);
    // A count-up still running from the last refill ends first and leaves the
    // icon at its resting scale (the count-up is the manager's only routine).
    stopAllRoutines();
    startRoutine(oilDisplay());
}

Routine GameManager::oilDisplay() {
    // Counts the text from 1 to oilMax with one pulse of the icon per unit. Each unit takes two
    // waits, 0.02 + 0.03 seconds, so a maximum of 9 needs about 0.45 seconds.
    int currentOil = 0;
    Ref<GameObject> icon = oilIcon;
    // Read when the routine starts, so the icon must be back at rest by then. Were an earlier run
    // cut off at 1.2 and not restored, this one would take 1.2 as resting and swell to 1.44.
    const Vec3 restingScale = icon ? icon->transform().localScale() : Vec3{1, 1, 1};
    const Vec3 enlargedScale = restingScale * 1.2f;
    // Puts the icon back however the count-up ends, also when a new refill cuts it short.
    struct RestingScale {
        Ref<GameObject> icon;
        Vec3 scale;
        // Runs when the coroutine's locals are destroyed, at the normal end or with the frame of a
        // stopped routine; the icon is looked up again because it may be gone by then.
        ~RestingScale() {
            if (GameObject* g = icon.get()) g->transform().setLocalScale(scale);
        }
    } rest{icon, restingScale};
    while (currentOil < oilMax) {
        ++currentOil;
        SetText(oilTxt, fmt::format("{}", currentOil));
        if (icon) icon->transform().setLocalScale(enlargedScale);
        co_await WaitForSeconds(0.02f);
        if (icon) icon->transform().setLocalScale(restingScale);
        co_await WaitForSeconds(0.03f);
    }
    // Replaces the counted number with the real one, in case oil was spent during the count, and
    // saves it.
    oilCheck();
}
