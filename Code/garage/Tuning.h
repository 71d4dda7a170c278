// The tuning screen with the five stats per car.
#pragma once

#include "engine/core/Component.h"

class Tuning : public Component {};
