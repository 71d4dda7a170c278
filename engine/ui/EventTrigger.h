// Pointer-down and pointer-up entries on a UI object. Several pointers can hold
// objects down at once (a driving button and a steering button together), so
// code listeners may take the id of the pointer that raised the event.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/scene/Event.h"

class EventTrigger : public Component {
public:
    // Scene-bound calls ("pointerDown" / "pointerUp" in the scene file) and code listeners.
    SceneEvent<> pointerDown;
    SceneEvent<> pointerUp;

    // Add a code listener; the id removes it again with pointerDown/pointerUp.removeListener.
    int addPointerDown(std::function<void()> fn) { return pointerDown.addListener(std::move(fn)); }
    int addPointerDown(std::function<void(int pointerId)> fn);
    int addPointerUp(std::function<void()> fn) { return pointerUp.addListener(std::move(fn)); }
    int addPointerUp(std::function<void(int pointerId)> fn);

    // Id of the pointer whose event is being delivered (also outside delivery: the last one).
    int currentPointerId() const { return pointerId_; }

    // --- used by the UI system ---
    void firePointerDown(int pointerId);
    void firePointerUp(int pointerId);

private:
    int pointerId_ = 0;
};
