// Routines: resuming one, filing suspended ones by their wait, and the two passes
// of the frame (after update, and at the end of the frame) that resume those due.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/Prefetch.h"
#include "engine/core/World.h"

void World::resume(RoutineState& s) {
    if (s.done || !s.handle) return;
    s.running = true;
    s.wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.stopRequested || s.done) s.finish();
}

void World::addRoutine(RoutineState& s) {
    s.seq = nextRoutineSeq_++;
    if (Component* c = s.owner.get()) {
        GameObject& g = c->gameObject();
        s.ownerData = {c->liveness().get(), c, &g.transform(), &g.children()};
    }
}

// ---------------------------------------------------------------- routine waits

namespace {
bool laterDue(const auto& a, const auto& b) { return a.until > b.until || (a.until == b.until && a.seq > b.seq); }
bool laterStarted(const auto& a, const auto& b) { return a.seq > b.seq; }
}  // namespace

void World::scheduleRoutine(RoutineState& s) {
    ++s.serial;
    if (s.done || s.stopRequested) return;
    // Woken by the routine it waits on: not filed here.
    if (s.wait == WaitKind::Routine || s.wait == WaitKind::None) return;
    // The routine the update pass is resuming takes the pass's hold along into its list.
    Filed f{resuming_.get() == &s ? std::move(resuming_) : s.shared_from_this(), s.seq, s.serial, s.until};
    switch (s.wait) {
        case WaitKind::NextFrame: nextFrame_.push_back(std::move(f)); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(std::move(f)); break;
        case WaitKind::Until: conditions_.push_back(std::move(f)); break;
        case WaitKind::Seconds:
            scaledTimers_.push_back(std::move(f));
            std::push_heap(scaledTimers_.begin(), scaledTimers_.end(), laterDue<Filed, Filed>);
            break;
        case WaitKind::Realtime:
            realTimers_.push_back(std::move(f));
            std::push_heap(realTimers_.begin(), realTimers_.end(), laterDue<Filed, Filed>);
            break;
        case WaitKind::Routine:  // woken by the routine it waits on
        case WaitKind::None: break;
    }
}

void World::wakeRoutine(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->wait != WaitKind::Routine) return;
    Filed f{s, s->seq, s->serial, 0};
    // Within the update pass, a routine the pass has not reached yet resumes in it.
    if (inRoutinePass_ && s->seq > passCursor_ && s->seq < passLimit_) {
        dueOthers_.push_back(std::move(f));
        std::push_heap(dueOthers_.begin(), dueOthers_.end(), laterStarted<Filed, Filed>);
    } else {
        woken_.push_back(std::move(f));
    }
}

namespace {
// The routine a filed entry stands for, while it still waits where it was filed.
RoutineState* stillWaiting(const auto& f) {
    RoutineState* s = f.routine.get();
    return s && !s->done && s->serial == f.serial ? s : nullptr;
}

// The part of a routine's state the passes read (its first fields, up to its owner's data).
constexpr size_t kStateBytes = 128;
// The part of a transform a move reads and writes (its local pose, versions and
// flags), ahead of the world pose it keeps.
constexpr size_t kTransformHead = 96;
// The game object's link to its parent, and its scene, lie just before its transform.
constexpr size_t kParentLinkBefore = 16;
}  // namespace

// The fetching ahead below names places in objects by their distance from a
// pointer it holds; these are those places, checked where the fields are laid
// out, so that a field moved or grown fails the build here instead of silently
// fetching the wrong lines. (offsetof on these classes, which have virtual
// functions, is one GCC and Clang work out at compile time.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct FetchAheadLayout {
    static_assert(offsetof(GameObject, transform_) - offsetof(GameObject, parent_) == kParentLinkBefore &&
                      offsetof(GameObject, scene_) > offsetof(GameObject, parent_) &&
                      offsetof(GameObject, scene_) < offsetof(GameObject, transform_),
                  "the parent link and the scene lie in the 16 bytes before a game object's transform");
    static_assert(offsetof(Transform, localPosition_) < kTransformHead &&
                      offsetof(Transform, freshBelow_) + sizeof(bool) <= kTransformHead,
                  "a transform's local pose, versions and flags lie in its first kTransformHead bytes");
    static_assert(offsetof(Transform, worldStale_) >= kTransformHead - 16 &&
                      offsetof(Transform, freshBelow_) >= kTransformHead - 16,
                  "the flags that marking a child reads lie in the last 16 bytes of a transform's head");
    static_assert(offsetof(RoutineState, ownerData) + sizeof(RoutineState::ownerData) <= kStateBytes,
                  "the fields the routine passes read lie in a routine state's first kStateBytes bytes");
};
#pragma GCC diagnostic pop

namespace {

// The pass walks routines spread through memory, each of which reads and moves
// its own object. What the routines a few entries ahead will touch is fetched
// in stages while one is resumed: their states, then their frames, owners and
// transforms (with the parent link just before a transform in its object),
// then their lists of children, then the first few children's transforms
// (moving an object marks theirs). Kept out of line and unanalysed: g++ takes a
// function that only fetches ahead for one without effect and drops its calls.
[[gnu::noipa]] void fetchAhead(const auto& list, size_t i) {
    const size_t n = list.size();
    if (i + 24 < n) fetchLines(list[i + 24].routine.get(), kStateBytes);
    if (i + 16 < n)
        if (const RoutineState* s = list[i + 16].routine.get()) {
            if (s->handle) fetchLines(s->handle.address(), 128);
            prefetch(s->ownerData[0]);
            fetchLines(s->ownerData[1], 128);
            if (s->ownerData[2])
                fetchLines(static_cast<const char*>(s->ownerData[2]) - kParentLinkBefore, kTransformHead + kParentLinkBefore);
            prefetch(s->ownerData[3]);
        }
    if (i + 8 < n)
        if (const RoutineState* s = list[i + 8].routine.get())
            if (const Component* c = s->owner.get()) prefetch(c->gameObject().children().data());
    if (i + 4 < n)
        if (const RoutineState* s = list[i + 4].routine.get())
            if (const Component* c = s->owner.get()) {
                const auto& children = c->gameObject().children();
                for (size_t k = 0; k < children.size() && k < 4; ++k)
                    fetchLines(reinterpret_cast<const char*>(&children[k]->transform()) + kTransformHead - 16, 16);
            }
}
}  // namespace

void World::fileDue(Filed& f, std::vector<Filed>& due) {
    RoutineState* s = stillWaiting(f);
    if (!s) return;
    // A wait never ends in the frame it began.
    if (s->sinceFrame < time_.frameCount) due.push_back(std::move(f));
    else notYet_.push_back(std::move(f));
}

void World::pullTimers(std::vector<Filed>& heap, double now) {
    scratch_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), laterDue<Filed, Filed>);
        Filed f = std::move(heap.back());
        heap.pop_back();
        RoutineState* s = stillWaiting(f);
        if (!s) continue;
        if (s->sinceFrame < time_.frameCount) dueOthers_.push_back(std::move(f));
        else scratch_.push_back(std::move(f));
    }
    for (auto& f : scratch_) {
        heap.push_back(std::move(f));
        std::push_heap(heap.begin(), heap.end(), laterDue<Filed, Filed>);
    }
    scratch_.clear();
}

void World::dropStaleTimers() {
    const size_t size = scaledTimers_.size() + realTimers_.size();
    if (size <= timerSweepAt_) return;
    for (auto* heap : {&scaledTimers_, &realTimers_}) {
        std::erase_if(*heap, [](const Filed& f) { return !stillWaiting(f); });
        std::make_heap(heap->begin(), heap->end(), laterDue<Filed, Filed>);
    }
    timerSweepAt_ = std::max<size_t>(1024, 2 * (scaledTimers_.size() + realTimers_.size()));
}

// The update pass: every routine whose wait is over, in start order. A routine
// whose awaited routine ends during the pass resumes in it if the pass has not
// passed it yet; routines started during the pass wait for the next frame.
//
// The routines waiting for the next frame, the bulk of them, are a list in start
// order (they file themselves in it in that order as the pass resumes them); the
// few others (conditions, timers, woken ones, the odd one out of order) are a heap beside it.
void World::resumeDueRoutines() {
    due_.clear();
    dueOthers_.clear();
    for (auto [list, due] : {std::pair{&nextFrame_, &due_}, std::pair{&conditions_, &dueOthers_}}) {
        notYet_.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            if (i + 12 < list->size()) fetchLines((*list)[i + 12].routine.get(), kStateBytes);
            fileDue((*list)[i], *due);
        }
        list->swap(notYet_);
    }
    notYet_.clear();
    for (Filed& f : woken_) dueOthers_.push_back(std::move(f));
    woken_.clear();
    pullTimers(scaledTimers_, time_.time);
    pullTimers(realTimers_, time_.realtimeSinceStartup);
    // Entries out of start order (filed outside the pass) move to the heap, so the list stays in order.
    size_t kept = 0;
    for (size_t i = 0; i < due_.size(); ++i) {
        while (kept > 0 && due_[kept - 1].seq > due_[i].seq) dueOthers_.push_back(std::move(due_[--kept]));
        if (kept != i) due_[kept] = std::move(due_[i]);
        ++kept;
    }
    due_.resize(kept);
    std::make_heap(dueOthers_.begin(), dueOthers_.end(), laterStarted<Filed, Filed>);

    inRoutinePass_ = true;
    passCursor_ = 0;
    passLimit_ = nextRoutineSeq_;
    size_t next = 0;
    while (next < due_.size() || !dueOthers_.empty()) {
        Filed f;
        if (!dueOthers_.empty() && (next == due_.size() || dueOthers_.front().seq < due_[next].seq)) {
            std::pop_heap(dueOthers_.begin(), dueOthers_.end(), laterStarted<Filed, Filed>);
            f = std::move(dueOthers_.back());
            dueOthers_.pop_back();
        } else {
            fetchAhead(due_, next);
            f = std::move(due_[next++]);
        }
        RoutineState* s = stillWaiting(f);
        if (!s) continue;
        passCursor_ = s->seq;
        if (s->wait == WaitKind::Until) {
            bool ready = false;
            try {
                ready = s->condition && s->condition();
            } catch (const std::exception& e) {
                logException(s->owner.get(), "routine condition", e.what());
                s->finish();
                continue;
            }
            if (!ready) {
                conditions_.push_back(std::move(f));
                continue;
            }
        } else if (s->wait == WaitKind::Routine && s->awaited && !s->awaited->done && !s->awaited->stopRequested) {
            s->awaited->waiters.push_back(s->weak_from_this());  // not over after all: wait on
            continue;
        }
        if (s->done) continue;
        resuming_ = std::move(f.routine);
        resume(*s);
        resuming_.reset();
    }
    inRoutinePass_ = false;
    due_.clear();
    dropStaleTimers();
}

// The end-of-frame pass: the routines waiting for the end of this frame, in start order.
void World::resumeEndOfFrameRoutines() {
    if (endOfFrame_.empty()) return;
    endBatch_.clear();
    endBatch_.swap(endOfFrame_);
    std::sort(endBatch_.begin(), endBatch_.end(), [](const Filed& a, const Filed& b) { return a.seq < b.seq; });
    for (const Filed& f : endBatch_)
        if (RoutineState* s = stillWaiting(f)) resume(*s);
    endBatch_.clear();
}

void World::resumeRoutines(bool endOfFrame) {
    if (endOfFrame) resumeEndOfFrameRoutines();
    else resumeDueRoutines();
}

namespace {
size_t liveRoutinesUnder(GameObject& g) {
    size_t n = 0;
    for (auto& c : g.components())
        for (auto& r : c->ownedRoutines()) n += !r->done;
    for (auto& child : g.children()) n += liveRoutinesUnder(*child);
    return n;
}
}  // namespace

size_t World::liveRoutineCount() const {
    size_t n = 0;
    for (auto& s : scenes_)
        for (auto& r : s->roots()) n += liveRoutinesUnder(*r);
    return n;
}

int World::stashCondition(std::function<bool()> fn) {
    int id = nextStashId_++;
    conditionStash_.emplace(id, std::move(fn));
    return id;
}

std::function<bool()> World::unstashCondition(int id) {
    auto it = conditionStash_.find(id);
    if (it == conditionStash_.end()) return {};
    auto fn = std::move(it->second);
    conditionStash_.erase(it);
    return fn;
}

int World::stashAwaited(std::weak_ptr<RoutineState> awaited) {
    int id = nextStashId_++;
    awaitedStash_.emplace(id, std::move(awaited));
    return id;
}

std::shared_ptr<RoutineState> World::unstashAwaited(int id) {
    auto it = awaitedStash_.find(id);
    if (it == awaitedStash_.end()) return nullptr;
    auto s = it->second.lock();
    awaitedStash_.erase(it);
    return s;
}
