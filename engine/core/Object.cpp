/*
 * Throws StaleReference with a message that tells a lost target from a Ref never set.
 */
#include "engine/core/Object.h"

void throwStale(bool wasSet) {
    throw StaleReference(wasSet ? "stale reference: called through a Ref whose target is gone"
                                : "stale reference: called through a Ref that was never set");
}
