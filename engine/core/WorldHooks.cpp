// The world's per-hook lists: the components whose class overrides fixedUpdate,
// update or lateUpdate, kept in scene order as components and objects come and go.
#include <memory>

#include "engine/core/World.h"

void World::rebuildHookLists() {
    hooksDirty_ = false;
    for (auto& list : hooks_->lists) list.clear();
    hooks_->holes = 0;
    for (size_t si = 0; si < scenes_.size(); ++si) {
        Scene* s = scenes_[si].get();
        if (!s->isLoaded()) continue;
        for (size_t i = 0; i < s->roots().size(); ++i) collectHooks(*s->roots()[i]);
    }
}

void World::appendHooks(Component& c) {
    Component::HookSlots& slots = c.hookSlots();
    slots.lists = hooks_;
    const std::uint8_t hooks = c.engineState().frameHooks;
    for (size_t h = 0; h < 3; ++h) {
        auto& list = hooks_->lists[h];
        if (hooks & (1u << h)) {
            slots.index[h] = static_cast<int>(list.size());
            list.push_back(&c);
        } else {
            slots.index[h] = -1;
        }
    }
}

void World::collectHooks(GameObject& g) {
    for (auto& comp : g.components_) appendHooks(*comp);
    for (auto& child : g.children_) collectHooks(*child);
}

// True when some component of g or below overrides a per-frame hook: only those are listed.
bool World::anyHooks(const GameObject& g) {
    for (auto& comp : g.components_)
        if (comp->engineState().frameHooks != 0) return true;
    for (auto& child : g.children_)
        if (anyHooks(*child)) return true;
    return false;
}

bool World::listed(Component& c) const {
    Component::HookSlots& slots = c.hookSlots();
    if (slots.lists.lock() != hooks_) return false;
    for (size_t h = 0; h < 3; ++h) {
        const int at = slots.index[h];
        const auto& list = hooks_->lists[h];
        if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)] == &c) return true;
    }
    return false;
}

bool World::anyListed(GameObject& g) const {
    for (auto& comp : g.components_)
        if (listed(*comp)) return true;
    for (auto& child : g.children_)
        if (anyListed(*child)) return true;
    return false;
}

// True when nothing comes after g in scene order: the last root of the last scene, or its last descendant line.
bool World::lastInOrder(const GameObject& g) const {
    if (scenes_.empty() || scenes_.back().get() != g.scene()) return false;
    for (const GameObject* x = &g; x; x = x->parent()) {
        const GameObject* last = nullptr;
        if (const GameObject* p = x->parent()) last = p->children().empty() ? nullptr : p->children().back().get();
        else last = x->scene()->lastRoot();
        if (last != x) return false;
    }
    return true;
}

void World::componentJoined(Component& c) {
    GameObject& g = c.gameObject();
    World* w = g.scene() ? g.scene()->world() : nullptr;  // none for a tree still being built: it joins with its root
    if (!w || w->hooksDirty_ || c.engineState().frameHooks == 0) return;
    if (g.children().empty() && w->lastInOrder(g) && !w->listed(c)) w->appendHooks(c);
    else w->hooksDirty_ = true;
}

void World::subtreeJoined(GameObject& g) {
    World* w = g.scene() ? g.scene()->world() : nullptr;
    // A subtree without hooks changes no list (a blood splash, a zombie of plain parts), wherever it joins.
    if (!w || w->hooksDirty_ || !anyHooks(g)) return;
    // An object moved within the scenes is still listed where it was: the lists are built anew.
    if (w->lastInOrder(g) && !w->anyListed(g)) w->collectHooks(g);
    else w->hooksDirty_ = true;
}

void World::leaveHookLists(Component& c) {
    Component::HookSlots& slots = c.hookSlots();
    auto lists = std::static_pointer_cast<HookLists>(slots.lists.lock());
    if (!lists) return;
    for (size_t h = 0; h < 3; ++h) {
        const int at = slots.index[h];
        auto& list = lists->lists[h];
        if (at < 0 || static_cast<size_t>(at) >= list.size() || list[static_cast<size_t>(at)] != &c) continue;
        list[static_cast<size_t>(at)] = nullptr;
        ++lists->holes;
    }
    // Mostly holes: build the lists anew at the next visit.
    if (lists->holes > 256 && lists->holes * 2 > lists->lists[0].size() + lists->lists[1].size() + lists->lists[2].size())
        lists->world->hooksDirty_ = true;
}
