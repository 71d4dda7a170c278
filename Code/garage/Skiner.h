// The lobby screen: mode tabs, car choice, car purchase and start.
#pragma once

#include "engine/core/Component.h"

class Skiner : public Component {};
