/*
 * Hands the pointer id to code listeners although the events carry no argument: the fire methods
 * store it in pointerId_ before they invoke, and the wrapped listeners read it from there.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<EventTrigger>("EventTrigger")
                     .field("pointerDown", &EventTrigger::pointerDown)
                     .field("pointerUp", &EventTrigger::pointerUp);
}  // namespace

// The listener lives inside this component's own event, so it never outlives `this`.
int EventTrigger::addPointerDown(std::function<void(int)> fn) {
    // pointerId_ is read at each call, not captured when the listener is added.
    return pointerDown.addListener([this, fn = std::move(fn)] { fn(pointerId_); });
}

int EventTrigger::addPointerUp(std::function<void(int)> fn) {
    return pointerUp.addListener([this, fn = std::move(fn)] { fn(pointerId_); });
}

void EventTrigger::firePointerDown(int pointerId) {
    pointerId_ = pointerId;
    pointerDown.invoke();
}

void EventTrigger::firePointerUp(int pointerId) {
    pointerId_ = pointerId;
    pointerUp.invoke();
}
