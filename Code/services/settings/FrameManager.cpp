/*
 * Passes rate to the engine in start only, so changing the field later does not reach the engine
 * from here.
 */
#include "Code/services/settings/FrameManager.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

void FrameManager::start() { Time::setTargetFrameRate(rate); }

namespace {
const auto reg = ComponentType<FrameManager>("FrameManager").field("rate", &FrameManager::rate);
}  // namespace
