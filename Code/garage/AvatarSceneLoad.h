// Loads and unloads the "Avatar" scene that carries the hired-driver screen.
//
// A load asked for while the scene's unload is still on its way waits for the
// unload to complete and then loads the scene again.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AsyncOperation;

class AvatarSceneLoad : public Component {
public:
    void LoadAvatarScene();
    void UnloadAvatarScene();

private:
    Routine LoadAfterUnload();

    std::shared_ptr<AsyncOperation> unloading_;  // the last unload, until it completes
    bool loadPending_ = false;
};
