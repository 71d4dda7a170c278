#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

namespace {
constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
// Gaps are closed when the list is asked for, and once they are half of it.
constexpr size_t kFewGaps = 64;
}  // namespace

Scene::~Scene() {
    if (watch_) watch_->sceneGone(*this);
}

const std::vector<std::unique_ptr<GameObject>>& Scene::roots() const {
    if (gaps_) closeGaps();
    return roots_;
}

GameObject* Scene::findRoot(std::string_view n) const {
    for (auto& r : roots_)
        if (r && r->name == n && !r->destroyRequested()) return r.get();
    return nullptr;
}

int Scene::rootIndex(const GameObject& g) const {
    if (g.scene() != this || g.parent()) return -1;
    if (gaps_) closeGaps();
    const size_t slot = slotOf(g);
    return slot < roots_.size() ? static_cast<int>(slot) : -1;
}

size_t Scene::slotOf(const GameObject& g) const {
    const GameObject::RootPlace& place = g.rootPlace();
    if (place.slot < roots_.size() && roots_[place.slot].get() == &g) return place.slot;
    // Gaps closed since the place was kept: the ticket finds the root.
    auto it = std::lower_bound(tickets_.begin(), tickets_.end(), place.ticket);
    if (it == tickets_.end() || *it != place.ticket) return kNoSlot;
    const size_t slot = static_cast<size_t>(it - tickets_.begin());
    if (roots_[slot].get() != &g) return kNoSlot;
    const_cast<GameObject&>(g).rootPlace().slot = static_cast<std::uint32_t>(slot);
    return slot;
}

// One sweep of the two lists; the roots keep their tickets, so none is touched.
void Scene::closeGaps() const {
    size_t to = 0;
    for (size_t from = 0; from < roots_.size(); ++from) {
        if (!roots_[from]) continue;
        if (to != from) {
            roots_[to] = std::move(roots_[from]);
            tickets_[to] = tickets_[from];
        }
        ++to;
    }
    roots_.resize(to);
    tickets_.resize(to);
    gaps_ = 0;
}

// Tickets anew, in order (a root placed between others, or tickets run out).
void Scene::renumber() const {
    closeGaps();
    for (size_t i = 0; i < roots_.size(); ++i) {
        tickets_[i] = static_cast<std::uint32_t>(i);
        roots_[i]->rootPlace() = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)};
    }
    nextTicket_ = static_cast<std::uint32_t>(roots_.size());
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj, int index) {
    obj->setParentPointer(nullptr);
    obj->setSceneRecursive(this);
    obj->transform().hierarchyChanged();
    GameObject* raw = obj.get();
    if (index < 0 || index >= static_cast<int>(rootCount())) {
        if (nextTicket_ == kNoSlot) renumber();
        if (!visiting_ && gaps_ > kFewGaps && gaps_ * 2 > roots_.size()) closeGaps();
        raw->rootPlace() = {nextTicket_++, static_cast<std::uint32_t>(roots_.size())};
        tickets_.push_back(raw->rootPlace().ticket);
        roots_.push_back(std::move(obj));
    } else {
        closeGaps();
        roots_.insert(roots_.begin() + index, std::move(obj));
        tickets_.insert(tickets_.begin() + index, 0);
        renumber();
    }
    World::subtreeJoined(*raw);
    if (watch_) watch_->subtreeJoined(*raw);
    return *raw;
}

std::unique_ptr<GameObject> Scene::detachRoot(GameObject& obj) {
    if (obj.scene() != this || obj.parent()) return nullptr;
    const size_t slot = slotOf(obj);
    if (slot >= roots_.size()) return nullptr;
    auto owned = std::move(roots_[slot]);
    owned->rootPlace().slot = kNoSlot;
    if (slot + 1 == roots_.size()) {
        // The list never ends in a gap: the last root is always at the back.
        roots_.pop_back();
        tickets_.pop_back();
        while (!roots_.empty() && !roots_.back()) {
            roots_.pop_back();
            tickets_.pop_back();
            --gaps_;
        }
    } else {
        ++gaps_;
        if (!visiting_ && gaps_ > kFewGaps && gaps_ * 2 > roots_.size()) closeGaps();
    }
    if (watch_) watch_->subtreeLeft(*owned);
    return owned;
}
