// Base of everything a scene holds, and the weak handle used to refer to it.
// A Ref reads as empty once its target has been destroyed or its scene unloaded,
// so a component can keep references without ever holding a dangling pointer.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

struct Liveness {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    explicit Object(std::shared_ptr<Liveness> shared) : life_(std::move(shared)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { markDead(); }

    const std::shared_ptr<Liveness>& liveness() const { return life_; }

protected:
    void markDead() {
        if (life_) life_->alive = false;
    }

private:
    std::shared_ptr<Liveness> life_;
};

// Thrown by a call through a Ref whose target is gone (or that was never set).
// The engine catches it around every callback, logs it with the component and
// the callback, and cuts only that callback short.
struct StaleReference : std::logic_error {
    using std::logic_error::logic_error;
};

[[noreturn]] void throwStale(bool wasSet);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            ptr_ = target;
            life_ = static_cast<const Object*>(target)->liveness();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // get() and the bool test are for code that checks; -> and * throw
    // StaleReference when the target is gone.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return &live(); }
    T& operator*() const { return live(); }
    explicit operator bool() const { return get() != nullptr; }
    // True for a handle that was set, whatever became of its target since.
    bool wasSet() const { return life_ != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T& live() const {
        T* p = get();
        if (!p) throwStale(life_ != nullptr);
        return *p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
};
