/*
 * Keeps the pointer to the one installed type table, without owning it.
 */
#include "engine/core/ComponentTypes.h"

namespace {
const ComponentTypes* g_types = nullptr;
}

const ComponentTypes* ComponentTypes::installed() { return g_types; }
void ComponentTypes::install(const ComponentTypes* types) { g_types = types; }
