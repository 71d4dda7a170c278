// The main-scene side of the defence mode: loads the "Defence" scene when
// defence play begins and unloads it when play ends.
#pragma once

#include <string>

#include "engine/core/Component.h"

class DefenceSceneLoad : public Component {
public:
    std::string sceneToLoad;
    std::string loadedSceneName;

    void onEnable() override;
    void onDisable() override;

    void LoadDefenceScene();
    void UnloadDefenceScene();

private:
    int loadedListener_ = 0;
};
