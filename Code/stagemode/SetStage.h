// Placed with a zone's course content: shows the AI race cars in racing mode,
// and the traffic and the time pickups in the other modes.
#pragma once

#include "engine/core/Component.h"

class SetStage : public Component {
public:
    Ref<GameObject> raceCars;
    Ref<GameObject> moveCars;
    Ref<GameObject> starItems;

    void onEnable() override;
};
