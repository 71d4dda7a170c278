// The loading screen: it covers a play scene's load, shows the picture of the
// current mode, and closes itself once the game manager reports a finished
// load, never before 3 s.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class loadingPanel : public Component {
public:
    Ref<GameObject> racingInfo;
    Ref<GameObject> defenceInfo;
    Ref<GameObject> normalInfo;

    void onEnable() override;

private:
    Routine CheckLoadedAndDeactivate();
};
