// The result tally and the crash hold after a run.
#pragma once

#include "engine/core/Component.h"

class ResultAction : public Component {};
