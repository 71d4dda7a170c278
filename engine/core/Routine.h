// Waiting routines as C++20 coroutines.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);      // scaled time, stands still at time scale 0
//       co_await NextFrame{};
//       co_await WaitUntil([this] { return ready; });
//   }
//   RoutineHandle h = startRoutine(Blink());   // runs up to the first wait at once
//
// A routine belongs to the component it was started on and ends when that
// component's object is deactivated or destroyed.
#pragma once

#include <array>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // co_await of a routine starts it on the same owner and waits until it ends.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    Handle h_;
};

struct Routine::NestedAwaiter {
    Routine child;  // empty once started
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Routine };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    // What the passes read of every filed routine comes first, together.
    Routine::Handle handle;
    std::uint64_t seq = 0;         // start order
    std::uint64_t sinceFrame = 0;
    std::uint32_t serial = 0;      // bumped at every wait
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool done = false;
    bool stopRequested = false;
    Ref<Component> owner;
    // Where its owner's data lives (liveness, component, transform, list of
    // children), for the update pass to fetch ahead of resuming it; never read through.
    std::array<const void*, 4> ownerData{};
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaited;
    std::vector<std::weak_ptr<RoutineState>> waiters;  // routines waiting on this one to end

    ~RoutineState();
    // Ends the routine now, or at its next wait when it is the one running.
    void stop();
    void finish();
    // Tells the routines waiting on this one that it has ended.
    void wakeWaiters();
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool isRunning() const {
        auto s = state_.lock();
        return s && !s->done && !s->stopRequested;
    }
    explicit operator bool() const { return isRunning(); }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
    void reset() { state_.reset(); }

    // Waiting on a handle resumes once that routine has ended by any path.
    struct Awaiter;
    Awaiter operator co_await() const&;
    Awaiter operator co_await() &&;

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
void suspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> condition = {});
// Awaiters keep their callable or handle in the world's stash and hold only its
// number: g++ 12 may destroy temporaries of a co_await expression twice when the
// routine is destroyed at that wait, which must then find nothing to free.
int stash(std::function<bool()> condition);
std::function<bool()> unstash(int id);
int stashAwaited(std::weak_ptr<RoutineState> awaited);
std::shared_ptr<RoutineState> unstashAwaited(int id);
double scaledNow();
double realNow();
}  // namespace detail

// Scaled seconds: stands still at time scale 0.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, WaitKind::Seconds, detail::scaledNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Real-time seconds: go on at time scale 0.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, WaitKind::Realtime, detail::realNow() + seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the frame steps.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

// Resumes after this frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendRoutine(h, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

struct RoutineHandle::Awaiter {
    int id;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const& { return {detail::stashAwaited(state_)}; }
inline RoutineHandle::Awaiter RoutineHandle::operator co_await() && {
    return {detail::stashAwaited(std::move(state_))};
}

// g++ 12 destroys the captures of a lambda written inside a co_await expression
// twice when the routine ends at that wait. A condition may therefore capture
// only plain values and pointers (this, ints, raw pointers to members): keep
// handles and shared objects in members or locals of the routine instead.
template <class F> constexpr void checkWaitCondition() {
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "a wait condition may capture only plain values and pointers (see Routine.h)");
}

// Checked once a frame from the next frame on; resumes when it holds.
struct WaitUntil {
    int id;
    template <class F> explicit WaitUntil(F&& condition)
        : id((checkWaitCondition<F>(), detail::stash(std::function<bool()>(std::forward<F>(condition))))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, WaitKind::Until, 0, detail::unstash(id));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    int id;
    template <class F> explicit WaitWhile(F&& condition)
        : id((checkWaitCondition<F>(),
              detail::stash([c = std::function<bool()>(std::forward<F>(condition))] { return !c(); }))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::suspendRoutine(h, WaitKind::Until, 0, detail::unstash(id));
    }
    void await_resume() const noexcept {}
};
