/*
 * Keeps the recent path of a moving object as timed points in a ring buffer. Each late update
 * first drops expired points from the old end, then, while emitting, adds the current position at
 * the new end. Both ends derive from head_ and count_, so points are never moved in memory.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

void TrailRenderer::Clear() {
    head_ = 0;
    count_ = 0;
}

const TrailRenderer::Point& TrailRenderer::point(int i) const {
    // This check also guards the modulo below: before awake() the ring is empty, but count_ is
    // then 0 and every index throws.
    if (i < 0 || i >= count_) throw std::out_of_range("trail point index out of range");
    return ring_[static_cast<size_t>((head_ + i) % static_cast<int>(ring_.size()))];
}

void TrailRenderer::ensureCapacity() {
    const int wanted = std::clamp(maxPoints, 2, 10000);
    if (static_cast<int>(ring_.size()) == wanted) return;
    // A changed maxPoints discards the whole trail, as the old indices mean nothing in the resized
    // ring.
    ring_.assign(static_cast<size_t>(wanted), Point{});
    Clear();
}

void TrailRenderer::awake() { ensureCapacity(); }

void TrailRenderer::lateUpdate() {
    ensureCapacity();
    const int cap = static_cast<int>(ring_.size());
    const double now = World::current().time().time;
    // Points are stored in order of time, so the loop can stop at the first one still young
    // enough.
    while (count_ > 0 && now - ring_[static_cast<size_t>(head_)].time >= time) {
        head_ = (head_ + 1) % cap;
        --count_;
    }
    if (!emitting) return;
    const Vec3 p = transform().position();
    if (count_ > 0) {
        const Point& last = ring_[static_cast<size_t>((head_ + count_ - 1) % cap)];
        if ((p - last.position).sqrMagnitude() < minVertexDistance * minVertexDistance) return;
    }
    if (count_ == cap) {
        head_ = (head_ + 1) % cap;
        --count_;
    }
    // With cap 4, head_ 3 and count_ 2, the points sit in slots 3 and 0 and the new one goes into
    // slot 1.
    ring_[static_cast<size_t>((head_ + count_) % cap)] = {p, now};
    ++count_;
}

namespace {
const auto regTrail = ComponentType<TrailRenderer>("TrailRenderer")
                          .base<Renderer>()
                          .field("emitting", &TrailRenderer::emitting)
                          .field("time", &TrailRenderer::time)
                          .field("width", &TrailRenderer::width)
                          .field("endWidth", &TrailRenderer::endWidth)
                          .field("color", &TrailRenderer::color)
                          .field("endColor", &TrailRenderer::endColor)
                          .field("minVertexDistance", &TrailRenderer::minVertexDistance)
                          .field("maxPoints", &TrailRenderer::maxPoints)
                          .method("Clear", &TrailRenderer::Clear);
}  // namespace
