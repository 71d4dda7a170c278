// Sets the engine's target frame rate once, at start.
//
// Scene fields:
//   rate   int, frames per second (default 60)
#pragma once

#include "engine/core/Component.h"

class FrameManager : public Component {
public:
    int rate = 60;

    void start() override;
};
