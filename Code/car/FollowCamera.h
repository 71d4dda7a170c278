// The chase camera of the in-game camera object.
#pragma once

#include "engine/core/Component.h"

class FollowCamera : public Component {};
