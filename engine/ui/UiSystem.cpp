/*
 * Queues pointer input from the window and the script driver, then delivers it in uiEvents. Script
 * events find their receiving object when queued, while window events are hit-tested at delivery,
 * against the layout of that moment. Both meet in press and release, which keep one hold per
 * pointer in holds_ and notify triggers and selectables. A click follows the release.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace {
// Says nothing about the object being active; callers check that themselves.
bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }

template <class T> T* firstUsable(const GameObject& g) {
    for (auto& c : g.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && usable(*t)) return t;
    return nullptr;
}

// The nearest object, from `from` up, that takes pointer downs and ups.
GameObject* pressHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        if (g->activeInHierarchy() && (firstUsable<EventTrigger>(*g) || firstUsable<Selectable>(*g))) return g;
    return nullptr;
}

// The nearest button, from `from` up, on an active object.
Button* clickHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        if (g->activeInHierarchy())
            if (Button* b = firstUsable<Button>(*g)) return b;
    return nullptr;
}

// Calls down(trigger) / down(selectable) for each usable one on g, in component
// order, while g stays active (a listener may hide it).
template <class OnTrigger, class OnSelectable>
void forEachReceiver(GameObject& g, OnTrigger&& onTrigger, OnSelectable&& onSelectable) {
    // Size and element are read afresh on each pass because a listener may change the component
    // list while it is being walked.
    for (size_t i = 0; i < g.components().size() && g.activeInHierarchy(); ++i) {
        Component* c = g.components()[i].get();
        if (!usable(*c)) continue;
        if (auto* t = dynamic_cast<EventTrigger*>(c)) onTrigger(*t);
        else if (auto* s = dynamic_cast<Selectable*>(c)) onSelectable(*s);
    }
}

struct Best {
    GameObject* object = nullptr;
    int sortingOrder = 0;
};

// Walks the tree in drawing order, parent before children, carrying down the frame, the root
// canvas, the point in that canvas's units and whether a group lets pointers through.
template <class PointFor>
void visit(GameObject& g, const UiFrame& parentFrame, const Canvas* canvas, Vec2 point, bool blocked, Best& best,
           PointFor& pointFor) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    UiFrame frame = parentFrame;
    const Canvas* own = firstUsable<Canvas>(g);
    if (!own && g.getComponent<Canvas>()) return;  // a disabled canvas draws nothing below it
    // A nested canvas does not enter here, so its subtree keeps the root canvas's point and
    // sorting order.
    if (own && !canvas) {
        canvas = own;
        frame = own->frame();
        point = pointFor(*own);
    } else if (const RectTransform* rt = g.getComponent<RectTransform>()) {
        frame = rt->frameIn(parentFrame);
    }
    if (canvas) {
        bool ignoreParents = false, blocksHere = false;
        for (auto& c : g.components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && usable(*group)) {
                ignoreParents = ignoreParents || group->ignoreParentGroups;
                blocksHere = blocksHere || !group->blocksRaycasts;
            }
        // The order matters: a group that ignores its parents first drops their blocking, then its
        // own blocksRaycasts can block again.
        if (ignoreParents) blocked = false;
        if (blocksHere) blocked = true;
        // Blocking skips this object alone. The children are still visited, since one of them may
        // have a group that ignores its parents.
        if (!blocked) {
            for (auto& c : g.components()) {
                auto* graphic = dynamic_cast<const Graphic*>(c.get());
                if (!graphic || !usable(*graphic) || !graphic->raycastTarget) continue;
                // The first usable raycast graphic decides for the object; on a miss no further
                // graphic is tried.
                if (!frame.canvasRect().contains(point)) break;
                // Drawn later means on top, unless an earlier canvas sorts higher.
                if (!best.object || canvas->sortingOrder >= best.sortingOrder) {
                    // Ties go to the later object: hits with sorting orders 0, 5, 5, 0 leave the
                    // third as best.
                    best.object = &g;
                    best.sortingOrder = canvas->sortingOrder;
                }
                break;
            }
        }
    }
    // Children are tested even when the point misses the parent, so a child that sticks out of its
    // parent's rectangle can be hit.
    for (size_t i = 0; i < g.children().size(); ++i)
        visit(*g.children()[i], frame, canvas, point, blocked, best, pointFor);
}

template <class PointFor> GameObject* hitTestWith(PointFor pointFor) {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    Best best;
    for (auto& scene : w->scenes()) {
        if (!scene->isLoaded()) continue;
        for (size_t i = 0; i < scene->roots().size(); ++i)
            visit(*scene->roots()[i], UiFrame{}, nullptr, Vec2{}, false, best, pointFor);
    }
    return best.object;
}
}  // namespace

UiSystem::UiSystem() {
    queue_.reserve(16);
    delivering_.reserve(16);
    holds_.reserve(8);
}

// ---------------------------------------------------------------- script driver

std::string UiSystem::whyNotClickable(const GameObject& target) {
    if (!target.activeInHierarchy() || target.destroyRequested()) return "hidden";
    for (const GameObject* g = &target; g; g = g->parent()) {
        Button* b = g->getComponent<Button>();
        // The nearest button decides. A disabled one gives the reason for refusal, and the search
        // does not go on to a button higher up.
        if (!b) continue;
        if (!b->enabled()) return "button disabled";
        return b->isInteractable() ? "" : "not interactable";
    }
    return "no button";
}

bool UiSystem::click(GameObject& target) {
    if (!whyNotClickable(target).empty()) return false;
    Button* b = clickHandler(&target);
    if (!b) return false;
    // The event carries the button's object, not the target, so a click on a label inside a button
    // presses the button.
    Event e{Kind::Click, &b->gameObject()};
    queue_.push_back(std::move(e));
    return true;
}

bool UiSystem::pointerDown(GameObject& target, int pointerId) {
    GameObject* handler = target.activeInHierarchy() ? pressHandler(&target) : nullptr;
    if (!handler) return false;
    Event e{Kind::ScriptDown, handler};
    e.pointerId = pointerId;
    queue_.push_back(std::move(e));
    return true;
}

bool UiSystem::pointerUp(GameObject& target, int pointerId) {
    GameObject* handler = target.activeInHierarchy() ? pressHandler(&target) : nullptr;
    if (!handler) return false;
    // Queued whether or not the pointer holds anything; deliver sorts that out.
    Event e{Kind::ScriptUp, handler};
    e.pointerId = pointerId;
    queue_.push_back(std::move(e));
    return true;
}

// ---------------------------------------------------------------- window

void UiSystem::pointerAt(Vec2 canvasPos, bool down, int pointerId) {
    Event e{Kind::Pointer, nullptr};
    e.pointerId = pointerId;
    e.pos = canvasPos;
    e.down = down;
    queue_.push_back(std::move(e));
}

void UiSystem::pointerAtScreen(Vec2 screenPos, Vec2 screenSize, bool down, int pointerId) {
    Event e{Kind::Pointer, nullptr};
    e.pointerId = pointerId;
    e.pos = screenPos;
    e.down = down;
    // Marks pos as pixels, so that each root canvas converts it during the hit test.
    e.screen = true;
    e.screenSize = screenSize;
    queue_.push_back(std::move(e));
}

GameObject* UiSystem::hitTest(Vec2 canvasPos) const {
    return hitTestWith([canvasPos](const Canvas&) { return canvasPos; });
}

GameObject* UiSystem::hitTestScreen(Vec2 screenPos, Vec2 screenSize) const {
    return hitTestWith([=](const Canvas& c) { return c.screenToCanvas(screenPos, screenSize); });
}

GameObject* UiSystem::heldBy(int pointerId) const {
    for (auto& h : holds_)
        if (h.pointerId == pointerId) return h.target.get();
    return nullptr;
}

// ---------------------------------------------------------------- delivery

void UiSystem::uiEvents() {
    // Swapping first means events queued by listeners land in the other vector and wait for the
    // next call. The list being walked does not grow, and the reference passed to deliver is not
    // invalidated by them.
    delivering_.swap(queue_);
    for (size_t i = 0; i < delivering_.size(); ++i) deliver(delivering_[i]);
    delivering_.clear();
}

void UiSystem::shutdown() {
    queue_.clear();
    delivering_.clear();
    holds_.clear();
}

void UiSystem::deliver(const Event& e) {
    switch (e.kind) {
        case Kind::Click: {
            GameObject* g = e.target.get();
            if (!g || !g->activeInHierarchy()) return;
            // Listeners hear down, then up, then the click. Either of the first two may hide or
            // disable the button, hence the fresh lookup before Press.
            press(*g, kScriptClickPointer, false);
            release(kScriptClickPointer);
            // The button checks again that it is shown and interactable.
            if (Button* b = firstUsable<Button>(*g)) b->Press();
            return;
        }
        case Kind::ScriptDown: {
            GameObject* g = e.target.get();
            if (g && g->activeInHierarchy()) press(*g, e.pointerId, false);
            return;
        }
        case Kind::ScriptUp: {
            GameObject* g = e.target.get();
            if (!g) return;
            Hold* h = findHold(e.pointerId);
            if (h && h->target.get() == g) {
                // Only a matching hold lowers the pressed count; otherwise the release would take
                // away a press that belongs to another pointer.
                release(e.pointerId);
            } else if (g->activeInHierarchy()) {
                // Not held by this pointer: the triggers still hear the release.
                forEachReceiver(*g, [&](EventTrigger& t) { t.firePointerUp(e.pointerId); }, [](Selectable&) {});
            }
            return;
        }
        case Kind::Pointer: {
            // Found before release runs any listeners, so what they hide or move does not change
            // where the pointer was let go.
            GameObject* hit = e.screen ? hitTestScreen(e.pos, e.screenSize) : hitTest(e.pos);
            if (e.down) {
                if (Hold* h = findHold(e.pointerId)) {
                    // Dragging a held pointer onto another object therefore does not press it. A
                    // hold made by the script driver is released instead and a new press begins.
                    if (h->fromPointer) return;  // already down: a move
                    release(e.pointerId);
                }
                if (GameObject* handler = pressHandler(hit)) press(*handler, e.pointerId, true);
                return;
            }
            if (!findHold(e.pointerId)) return;
            GameObject* held = release(e.pointerId);
            if (!held || !hit) return;
            Button* b = clickHandler(hit);
            // Pressing button A and letting go over button B sends A its pointer-up and clicks
            // neither.
            if (b && &b->gameObject() == held) b->Press();
            return;
        }
    }
}

UiSystem::Hold* UiSystem::findHold(int pointerId) {
    for (auto& h : holds_)
        if (h.pointerId == pointerId) return &h;
    return nullptr;
}

void UiSystem::press(GameObject& handler, int pointerId, bool fromPointer) {
    // Keeps one hold per pointer id; without it a second press would leave the first object's
    // pressed count raised.
    if (findHold(pointerId)) release(pointerId);
    // Recorded before the listeners run, so heldBy already reports the object to them.
    holds_.push_back({pointerId, &handler, fromPointer});
    forEachReceiver(
        handler, [&](EventTrigger& t) { t.firePointerDown(pointerId); }, [](Selectable& s) { s.pointerPressed(); });
}

GameObject* UiSystem::release(int pointerId) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.pointerId == pointerId; });
    if (it == holds_.end()) return nullptr;
    // Copied out because erase invalidates the iterator. The hold is gone before listeners hear
    // the release.
    Ref<GameObject> target = it->target;
    holds_.erase(it);
    GameObject* g = target.get();
    // A hidden object gets no pointer-up, and Selectable clears its own count in onDisable. The
    // object is still returned, so the caller can compare it with the button under the pointer.
    if (!g || !g->activeInHierarchy()) return g;
    forEachReceiver(
        *g, [&](EventTrigger& t) { t.firePointerUp(pointerId); }, [](Selectable& s) { s.pointerReleased(); });
    return g;
}
