// Brings the current area's scene in on top of the main scene and shows its zone.
#pragma once

#include <string>

#include "engine/core/Component.h"

class Stages : public Component {
public:
    // The area shown.
    int stage = 0;
    // Root object of the area scene that is shown; leaving play hides it.
    Ref<GameObject> currentStage;
    // The last area scene this component loaded; empty until the first load.
    std::string currentSceneName;

    // Starts unloading the last loaded area scene, when it is still loaded.
    void UnloadCurrentStage();
};
