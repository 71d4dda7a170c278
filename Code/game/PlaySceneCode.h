// The in-play HUD under the play root, with the pause panel that leaving play closes.
#pragma once

#include "engine/core/Component.h"

class PlaySceneCode : public Component {
public:
    Ref<GameObject> pausePanel;
};
