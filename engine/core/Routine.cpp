#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(fmt::format("Exception in routine: {}", e.what()));
    } catch (...) {
        Log::error("Exception in routine: unknown exception");
    }
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    Component* owner = ps ? ps->owner.get() : nullptr;
    if (!owner) return false;
    RoutineHandle h = owner->startRoutine(std::move(child));
    if (!h.isRunning()) return false;
    ps->wait = WaitKind::Routine;
    ps->awaited = h.lock();
    ps->sinceFrame = World::current().time().frameCount;
    return true;
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

void RoutineState::stop() {
    if (done) return;
    if (running) {
        stopRequested = true;
        return;
    }
    finish();
}

void RoutineState::finish() {
    done = true;
    wait = WaitKind::None;
    condition = nullptr;
    awaited.reset();
    if (handle) {
        auto h = handle;
        handle = {};
        h.destroy();
    }
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) const {
    std::shared_ptr<RoutineState> awaited = detail::unstashAwaited(id);
    if (!awaited || awaited->done || awaited->stopRequested) return false;
    RoutineState* s = h.promise().state;
    if (!s) return false;
    s->wait = WaitKind::Routine;
    s->awaited = std::move(awaited);
    s->sinceFrame = World::current().time().frameCount;
    return true;
}

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition) {
    RoutineState* s = h.promise().state;
    if (!s) return;
    s->wait = kind;
    s->until = until;
    s->condition = std::move(condition);
    s->sinceFrame = World::current().time().frameCount;
}
int stash(std::function<bool()> condition) { return World::current().stashCondition(std::move(condition)); }
std::function<bool()> unstash(int id) { return World::current().unstashCondition(id); }
int stashAwaited(std::weak_ptr<RoutineState> awaited) { return World::current().stashAwaited(std::move(awaited)); }
std::shared_ptr<RoutineState> unstashAwaited(int id) { return World::current().unstashAwaited(id); }
double scaledNow() { return World::current().time().time; }
double realNow() { return World::current().time().realtimeSinceStartup; }
}  // namespace detail
