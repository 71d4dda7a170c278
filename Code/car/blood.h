// The hit splash left where the car runs over a zombie; it removes itself
// after five seconds of game time (it stays while the game is paused).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class blood : public Component {
public:
    void start() override;

private:
    Routine RemoveLater();
};
