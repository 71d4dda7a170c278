// Holds the drivable car objects by car index and activates the selected one
// when a run starts; the chase camera then follows it.
#pragma once

#include <vector>

#include "engine/core/Component.h"

class FollowCamera;

class SelectCar : public Component {
public:
    // Entry i is car i of the lobby, the tuning keys and the camera presets.
    std::vector<Ref<GameObject>> cars;
    Ref<FollowCamera> followCam;

    // Hides every car, plays the engine start, shows the selected car (its
    // enable puts it at the start) and points the chase camera at it.
    void carON();
};
