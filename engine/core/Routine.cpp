/*
 * Handles the coroutine side of routines: owning their frames, parking them at a wait with the
 * current World, and ending them. A wait fills in the RoutineState and then hands it to
 * scheduleRoutine; waiting on another routine also enters the waiter in that routine's list. When
 * a routine ends or is told to stop, wakeWaiters passes those waiters back to the World.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        // Emptying the source leaves one owner, so the frame is not destroyed twice.
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    Component* owner = state ? state->owner.get() : nullptr;
    World* world = World::currentOrNull();
    auto report = [&](const char* message) {
        if (world) world->logException(owner, "routine", message);
        else Log::error(fmt::format("Exception in routine: {}", message));
    };
    try {
        // Rethrows the exception being handled, so that the catch clauses can sort it by type.
        throw;
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown exception");
    }
}

namespace {
// Files the routine as waiting on another one, which wakes it when it ends.
void waitOn(RoutineState& s, const std::shared_ptr<RoutineState>& awaited) {
    World& world = World::current();
    s.wait = WaitKind::Routine;
    s.awaited = awaited;
    s.sinceFrame = world.time().frameCount;
    // Held weakly, so waiting does not keep the waiter alive, while s.awaited does hold the
    // awaited state.
    awaited->waiters.push_back(s.weak_from_this());
    world.scheduleRoutine(s);
}
}  // namespace

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    Component* owner = ps ? ps->owner.get() : nullptr;
    if (!owner) return false;
    RoutineHandle h = owner->startRoutine(std::move(child));
    // The child's first step may have hidden the owner or stopped every routine:
    // then this routine ends here, at its wait.
    if (ps->stopRequested || ps->done) return true;
    std::shared_ptr<RoutineState> awaited = h.lock();
    // False resumes the parent at once: a child without any wait has already ended inside
    // startRoutine and would never wake it.
    if (!awaited || awaited->done || awaited->stopRequested) return false;
    waitOn(*ps, awaited);
    return true;
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void RoutineState::stop() {
    if (done) return;
    if (running) {
        if (!stopRequested) {
            // A frame cannot be destroyed while it runs, so only the flag is set here, but the
            // waiters are woken now.
            stopRequested = true;
            wakeWaiters();
        }
        return;
    }
    finish();
}

void RoutineState::finish() {
    const bool wasDone = done;
    done = true;
    if (running) {
        // Ended from inside its own step (its component went): the frame frees it once the step is over.
        stopRequested = true;
        if (!wasDone) wakeWaiters();
        return;
    }
    wait = WaitKind::None;
    condition = nullptr;
    awaited.reset();
    if (handle) {
        // The member is emptied before destroy, because destructors of the frame's locals may lead
        // back into finish, which must not destroy it again.
        auto h = handle;
        handle = {};
        h.destroy();
    }
    if (!wasDone) wakeWaiters();
}

void RoutineState::wakeWaiters() {
    if (waiters.empty()) return;
    // Taken out first, so a repeated call finds an empty list and wakes nobody twice.
    auto list = std::move(waiters);
    waiters.clear();
    World* world = World::currentOrNull();
    if (!world) return;
    for (auto& w : list)
        if (auto s = w.lock()) world->wakeRoutine(s);
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const {
    std::shared_ptr<RoutineState> awaited = detail::unstashAwaited(id);
    if (!awaited || awaited->done || awaited->stopRequested) return false;
    RoutineState* s = h.promise().state;
    if (!s) return false;
    waitOn(*s, awaited);
    return true;
}

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition) {
    RoutineState* s = h.promise().state;
    if (!s) return;
    World& world = World::current();
    // The until value is an absolute time: at scaled time 10, WaitForSeconds(0.5f) passes 10.5.
    s->wait = kind;
    s->until = until;
    s->condition = std::move(condition);
    s->sinceFrame = world.time().frameCount;
    world.scheduleRoutine(*s);
}
int stash(std::function<bool()> condition) { return World::current().stashCondition(std::move(condition)); }
std::function<bool()> unstash(int id) { return World::current().unstashCondition(id); }
int stashAwaited(std::weak_ptr<RoutineState> awaited) { return World::current().stashAwaited(std::move(awaited)); }
std::shared_ptr<RoutineState> unstashAwaited(int id) { return World::current().unstashAwaited(id); }
double scaledNow() { return World::current().time().time; }
double realNow() { return World::current().time().realtimeSinceStartup; }
}  // namespace detail
