// The race driver: countdown, AI start, stop and reset, and the lost race.
#pragma once

#include "engine/core/Component.h"

class RaceManager : public Component {};
