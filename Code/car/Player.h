// The player's car. The game manager keeps the car enabled last as the active player.
#pragma once

#include "engine/core/Component.h"

class Player : public Component {};
