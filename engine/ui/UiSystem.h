// Pointer events for the UI. The window reports where pointers go down and up;
// the script driver clicks, presses and releases objects by path. Events are
// queued and delivered in the frame's UI phase, which runs at time scale 0 too.
//
// A pointer going down over the UI hits the top-most graphic under it (a
// raycast target on an active object, under an enabled canvas, not inside a
// canvas group that lets pointers through; later siblings and deeper children
// are on top, and canvases with a higher sorting order are above the others).
// The pointer-down goes to the nearest object, from the one hit up through its
// parents, that has an event trigger or a selectable widget, and that object
// is remembered for the pointer: its pointer-up goes there wherever the
// pointer is let go. When it is let go over the same button, the button is
// clicked (if it is still interactable).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

class Button;

class UiSystem : public EngineSystem {
public:
    // Pointer id used by script clicks, apart from the ids of held presses.
    static constexpr int kScriptClickPointer = -1;

    UiSystem();

    // --- script driver; each returns false (and queues nothing) when the object cannot take it ---
    // Down, up and click on the button on the object (or the nearest one above it).
    bool click(GameObject& target);
    // Pointer down / up on the object's event triggers and selectable widget.
    bool pointerDown(GameObject& target, int pointerId = 0);
    bool pointerUp(GameObject& target, int pointerId = 0);
    // Why click(target) would refuse: "" when it would not, else a short reason
    // ("hidden", "not interactable", "no button").
    static std::string whyNotClickable(const GameObject& target);

    // --- window ---
    // A pointer at a point in canvas units went down or up. A down for a pointer
    // that is already down is a move and changes nothing.
    void pointerAt(Vec2 canvasPos, bool down, int pointerId);
    // The same in screen pixels (origin bottom-left); each canvas maps the point itself.
    void pointerAtScreen(Vec2 screenPos, Vec2 screenSize, bool down, int pointerId);

    // The object whose graphic is top-most under the point, or null.
    GameObject* hitTest(Vec2 canvasPos) const;
    GameObject* hitTestScreen(Vec2 screenPos, Vec2 screenSize) const;
    // The object a pointer holds down, or null.
    GameObject* heldBy(int pointerId) const;

    void uiEvents() override;
    void shutdown() override;

private:
    enum class Kind { Click, ScriptDown, ScriptUp, Pointer };
    struct Event {
        Kind kind;
        Ref<GameObject> target;
        int pointerId = 0;
        Vec2 pos{};
        bool down = false;
        bool screen = false;
        Vec2 screenSize{};
    };
    struct Hold {
        int pointerId;
        Ref<GameObject> target;
        bool fromPointer;  // pressed through pointerAt (as opposed to the script driver)
    };

    void deliver(const Event& e);
    void press(GameObject& handler, int pointerId, bool fromPointer);
    // Lets go of what the pointer holds; returns the object it held.
    GameObject* release(int pointerId);
    Hold* findHold(int pointerId);

    std::vector<Event> queue_;
    std::vector<Event> delivering_;
    std::vector<Hold> holds_;
};
