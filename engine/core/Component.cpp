/*
 * Switches a component on and off and runs its routines. Enabling calls the lifecycle hooks
 * through the World, with state_ keeping onEnable and onDisable paired. A started routine is
 * shared between routines_ and the World, which resumes it. Destruction takes the component out of
 * the watch and the hook lists, then finishes its routines.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/ComponentTypes.h"
#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

Component::~Component() {
    markDead();
    if (watch_) watch_->componentGone(*this);
    World::leaveHookLists(*this);
    for (auto& r : routines_) r->finish();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (watch_) watch_->componentChanged(*this);
    // Before awake, or on an inactive object, only the flag changes and no hook runs here.
    if (!owner_ || !owner_->activeInHierarchy() || state_.destroyed || !state_.awoken) return;
    World& world = World::current();
    if (value && !state_.enableCalled) {
        // Set before the hook runs, so an onEnable that disables the component still gets its
        // onDisable.
        state_.enableCalled = true;
        world.invoke(this, "onEnable", [this] { onEnable(); });
        world.queueStart(*this);
    } else if (!value && state_.enableCalled) {
        state_.enableCalled = false;
        world.invoke(this, "onDisable", [this] { onDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !state_.destroyed;
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

std::string Component::typeName() const {
    const ComponentTypes* types = ComponentTypes::installed();
    return type_ && types ? types->nameOf(*type_) : std::string("Component");
}

RoutineHandle Component::startRoutine(Routine routine) {
    // The coroutine is now held by hand, so the refusal below must destroy it.
    auto h = routine.release();
    if (!h) return {};
    if (!owner_ || !owner_->activeInHierarchy() || state_.destroyed) {
        Log::error(fmt::format("Routine couldn't be started because the game object '{}' is inactive!",
                               owner_ ? owner_->name : std::string("?")));
        h.destroy();
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->owner = this;
    h.promise().state = s.get();
    // Ended routines are dropped when the list is full, and a list still half full
    // after that doubles: a component running thousands of routines (a spawner, a
    // car's hits) pays for the sweep once per so many starts, not at each.
    if (routines_.size() == routines_.capacity()) {
        std::erase_if(routines_, [](auto& r) { return r->done; });
        // With capacity 8, 5 left after the sweep grows it to 16, while 3 left keeps 8.
        if (routines_.size() * 2 > routines_.capacity()) routines_.reserve(routines_.capacity() * 2);
    }
    routines_.push_back(s);
    World& world = World::current();
    world.addRoutine(*s);
    world.resume(*s);
    return RoutineHandle(s);
}

void Component::stopRoutine(const RoutineHandle& handle) {
    auto s = handle.lock();
    if (!s || s->done) return;
    // A routine of another component is left running.
    if (s->owner.get() != this) return;
    s->stop();
}

void Component::stopAllRoutines() {
    // A copy keeps the loop valid if stopping a routine changes routines_.
    auto copy = routines_;
    for (auto& r : copy) r->stop();
}

void Component::endOwnedRoutines() {
    if (routines_.empty()) return;
    auto copy = routines_;
    for (auto& r : copy) r->stop();
}
