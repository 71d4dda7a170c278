// Brings the current area's scene in on top of the main scene and shows its
// zone. Each area is a scene "Stage<N>" holding a root object of the same name
// whose direct children are the zones, in order. The component sits under the
// play root, so every start of play in the normal, replay and racing modes shows
// the area: it reuses the scene when it is already loaded and loads it
// otherwise, fills the labels, switches the sky and raises GameManager.isLoaded.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class CameraColorSwitcher;
class Text;
class AsyncOperation;

class Stages : public Component {
public:
    Ref<CameraColorSwitcher> cameraColorSwitcher;
    // The area shown.
    int stage = 0;

private:
    // The zone index shown.
    int level = 0;

public:
    Ref<Text> stagelevelTxt;
    Ref<Text> stepTxt;
    // The last area scene this component loaded, recorded when its load starts;
    // empty until the first load and never cleared.
    std::string currentSceneName;
    // Root object of the area scene that is shown; leaving play hides it.
    Ref<GameObject> currentStage;

    void onEnable() override;

    // After a goal: the next zone of the same area, or the end of the area.
    void Next();
    // Starts unloading the last loaded area scene, when it is still loaded.
    void UnloadCurrentStage();

    int shownLevel() const { return level; }
    // "Stage" followed by the area number.
    static std::string SceneNameFor(int area);
    // True for an area scene's name: "Stage" followed by digits only.
    static bool IsAreaSceneName(const std::string& name);

private:
    void stageLevelReset();
    void stageLocalTxt();
    void LoadStage(const std::string& sceneName);
    Routine LoadSceneRoutine(std::string sceneName);
    Routine DelayedLevelStage();
    void levelStage();
    GameObject* FindInactiveObject(const std::string& objectName) const;
    void allLoaded();
    void UnloadOtherAreaScenes(const std::string& keep);

    // The area load still under way, so that a second show of the same area
    // waits for it instead of loading the scene twice.
    std::shared_ptr<AsyncOperation> pendingLoad_;
    std::string pendingName_;
};
