// Activates the selected car model and points the chase camera at it.
#pragma once

#include "engine/core/Component.h"

class SelectCar : public Component {};
