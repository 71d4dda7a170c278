/*
 * Gets the right area scene loaded and active, then shows one zone of it. onEnable copies area and
 * zone from the GameManager, fills the labels, and either reuses a live scene or starts
 * LoadSceneRoutine, which waits for the load across frames. Both paths end in levelStage, which
 * switches the zones, and allLoaded, which raises the flag for the rest of the game. Next moves on
 * within the same scene without loading. Members can change while a routine waits, so the routines
 * keep their own copies and look up scenes and managers again.
 */
#include "Code/stagemode/Stages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "Code/game/GameManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/stagemode/CameraColorSwitcher.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"

namespace {
const auto reg = ComponentType<Stages>("Stages")
                     .field("cameraColorSwitcher", &Stages::cameraColorSwitcher)
                     .field("stage", &Stages::stage)
                     .field("stagelevelTxt", &Stages::stagelevelTxt)
                     .field("stepTxt", &Stages::stepTxt)
                     .field("currentStage", &Stages::currentStage)
                     .method("Next", &Stages::Next)
                     .method("UnloadCurrentStage", &Stages::UnloadCurrentStage);

// {0} takes the area and {1} the zone counted from 1. The languages run English, Korean, Japanese,
// Russian, Chinese, German, French.
const LocalizationManager::LocalizationText kAreaLabel{"Area {0}-{1}",   "지역 {0}-{1}",   "地域 {0}-{1}",
                                                       "Регион {0}-{1}", "地区 {0}-{1}",   "Gebiet {0}-{1}",
                                                       "Région {0}-{1}"};
const LocalizationManager::LocalizationText kStepLabel{"Difficulty {0}", "단계 {0}", "難易度 {0}", "Сложность {0}",
                                                       "难度 {0}",       "Stufe {0}", "Niveau {0}"};

// Puts value in place of the mark ("{0}", "{1}") of a localized pattern.
std::string Fill(std::string pattern, std::string_view mark, const std::string& value) {
    // Only the first occurrence is replaced, and a pattern without the mark comes back unchanged.
    const size_t at = pattern.find(mark);
    if (at != std::string::npos) pattern.replace(at, mark.size(), value);
    return pattern;
}

// A loaded scene of that name that is not on its way out, or null.
Scene* LiveScene(const std::string& name) {
    for (auto& s : World::current().scenes())
        if (s->name() == name && s->isLoaded() && !s->unloading()) return s.get();
    return nullptr;
}
}  // namespace

std::string Stages::SceneNameFor(int area) { return "Stage" + std::to_string(area); }

// "Stage12" passes; "Stage" alone and "Stage1b" do not. UnloadOtherAreaScenes relies on this to
// leave scenes with other names alone.
bool Stages::IsAreaSceneName(const std::string& name) {
    constexpr std::string_view prefix = "Stage";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    // The character is taken as unsigned char because isdigit is undefined for negative values,
    // which a plain char can hold for non-ASCII letters.
    return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// --- show on enable ---

void Stages::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    // In defence mode no area is shown and isLoaded is not raised from here.
    if (!gm || gm->defenceMode) return;
    stageLevelReset();
    stageLocalTxt();
    const std::string sceneName = SceneNameFor(stage);
    if (Scene* loaded = LiveScene(sceneName)) {
        if (SceneManager* scenes = World::current().system<SceneManager>()) scenes->setActiveScene(loaded);
        // On this path allLoaded runs at once while the zone is switched at the end of the frame;
        // after a fresh load the zone comes first.
        startRoutine(DelayedLevelStage());
        allLoaded();
        return;
    }
    LoadStage(sceneName);
}

// Racing is tested before replay, so it wins if both flags are set. Without a GameManager the last
// area and zone stay.
void Stages::stageLevelReset() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gm->racingMode) {
        stage = gm->racingStage;
        level = gm->racingLevel;
    } else if (gm->replayMode) {
        stage = gm->replayStage;
        level = gm->replayLevel;
    } else {
        stage = gm->stage;
        level = gm->level;
    }
}

void Stages::stageLocalTxt() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // The zone index counts from 0 and the label from 1: area 3, index 0 reads "Area 3-1".
    if (Text* t = stagelevelTxt.get())
        t->text = Fill(Fill(LocalizationManager::GetLocalizedText(kAreaLabel), "{0}", std::to_string(stage)), "{1}",
                       std::to_string(level + 1));
    if (Text* t = stepTxt.get())
        t->text = Fill(LocalizationManager::GetLocalizedText(kStepLabel), "{0}",
                       std::to_string(gm->racingOrNormalStep()));
}

// --- loading ---

void Stages::LoadStage(const std::string& sceneName) {
    // Must come before currentSceneName is overwritten, since it unloads the scene that name still
    // refers to.
    UnloadCurrentStage();
    // A show that was left while its load was under way (or any other course
    // still around) must not stay underneath the new one.
    UnloadOtherAreaScenes(sceneName);
    currentSceneName = sceneName;
    startRoutine(LoadSceneRoutine(sceneName));
}

// The name is passed by value because the routine outlives the caller's string, which is a local
// of onEnable.
Routine Stages::LoadSceneRoutine(std::string sceneName) {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) co_return;
    // An unfinished load is joined only if it is for the same scene; a finished one, or one for
    // another area, leads to a new request.
    if (!(pendingLoad_ && !pendingLoad_->isDone() && pendingName_ == sceneName)) {
        pendingLoad_ = scenes->loadSceneAsync(sceneName, LoadSceneMode::Additive);
        pendingName_ = sceneName;
    }
    // A private copy of the operation keeps this wait on its own load, even if a later show
    // replaces pendingLoad_ meanwhile.
    const std::shared_ptr<AsyncOperation> op = pendingLoad_;
    while (!op->isDone()) co_await NextFrame{};
    // Fetched again because the scene manager may have gone during the wait.
    scenes = World::current().system<SceneManager>();
    if (!scenes) co_return;
    if (Scene* loaded = LiveScene(sceneName)) {
        scenes->setActiveScene(loaded);
    } else {
        Log::error(fmt::format("Stages: the area scene {} could not be loaded", sceneName));
    }
    // A load left behind by an earlier show may have finished meanwhile.
    UnloadOtherAreaScenes(sceneName);
    co_await WaitForEndOfFrame{};
    levelStage();
    allLoaded();
}

Routine Stages::DelayedLevelStage() {
    co_await WaitForEndOfFrame{};
    levelStage();
}

void Stages::UnloadCurrentStage() {
    if (currentSceneName.empty()) return;
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    // A scene already on its way out is not live, so calling this twice does not ask for the
    // unload twice.
    if (LiveScene(currentSceneName)) scenes->unloadSceneAsync(currentSceneName);
}

void Stages::UnloadOtherAreaScenes(const std::string& keep) {
    SceneManager* scenes = World::current().system<SceneManager>();
    if (!scenes) return;
    // Names are gathered first and unloaded afterwards, so the scene list is not being walked
    // while unloads are requested.
    std::vector<std::string> others;
    for (auto& s : World::current().scenes())
        if (s->isLoaded() && !s->unloading() && s->name() != keep && IsAreaSceneName(s->name()))
            others.push_back(s->name());
    for (const std::string& name : others) scenes->unloadSceneAsync(name);
}

// --- the zone ---

void Stages::levelStage() {
    Scene* active = World::current().activeScene();
    const std::string activeName = active ? active->name() : "";
    GameObject* root = FindInactiveObject(SceneNameFor(stage));
    if (!root) {
        Log::error("Stage root object not found in scene: " + activeName);
        return;
    }
    root->setActive(true);
    currentStage = root;
    const auto& zones = root->children();
    // Exactly the child whose index equals level is on: with three zones and level 1, children 0
    // and 2 are hidden. A level beyond the last child hides them all.
    for (size_t i = 0; i < zones.size(); ++i) zones[i]->setActive(static_cast<int>(i) == level);
}

GameObject* Stages::FindInactiveObject(const std::string& objectName) const {
    GameObject* found = nullptr;
    World::current().forEachObject(
        [&](GameObject& g) {
            // The walk does not stop at a match, so the test on found keeps the first object of
            // that name.
            if (!found && g.name == objectName) found = &g;
        },
        true);
    return found;
}

void Stages::allLoaded() {
    if (CameraColorSwitcher* sky = cameraColorSwitcher.get()) sky->SwitchSkybox();
    if (GameManager* gm = GameManager::Instance.get()) gm->isLoaded = true;
}

// --- after a goal ---

void Stages::Next() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // level counts from 0, so with maxLevel 5 the area ends after index 4. GameOver gets 2 when
    // this was the last area and 0 otherwise.
    if (level >= gm->maxLevel - 1) {
        gm->GameOver(stage >= gm->maxStage ? 2 : 0);
        return;
    }
    if (gm->racingMode)
        ++gm->racingLevel;
    else
        ++gm->level;
    // The shown zone is changed only by this copy, so the GameManager's counter has to be advanced
    // before it.
    stageLevelReset();
    stageLocalTxt();
    if (CameraColorSwitcher* sky = cameraColorSwitcher.get()) sky->SwitchSkybox();
    levelStage();
}
