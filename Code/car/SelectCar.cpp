#include "Code/car/SelectCar.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<SelectCar>("SelectCar");
}  // namespace
