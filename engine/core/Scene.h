// A loaded scene: a name and its root objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class SceneWatch;
class World;

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    // Loaded until its unload has completed.
    bool isLoaded() const { return loaded_; }
    bool unloading() const { return unloading_; }
    // The roots in scene order. A removed root leaves a gap that this closes
    // first (one sweep of the list, no object touched), so the list handed out
    // never has one.
    const std::vector<std::unique_ptr<GameObject>>& roots() const;
    size_t rootCount() const { return roots_.size() - gaps_; }
    // The last root in scene order (the list never ends in a gap); null when none.
    GameObject* lastRoot() const { return roots_.empty() ? nullptr : roots_.back().get(); }
    // Visits the roots in scene order without closing gaps; roots added during the
    // visit are visited too, roots removed during it are not.
    template <class F> void forEachRoot(F&& fn) const {
        ++visiting_;
        struct Done {
            const Scene& s;
            ~Done() { --s.visiting_; }
        } done{*this};
        for (size_t i = 0; i < roots_.size(); ++i)
            if (GameObject* g = roots_[i].get()) fn(*g);
    }
    // The first root in scene order for which pred holds, without closing gaps; null when none.
    template <class P> GameObject* firstRoot(P&& pred) const {
        for (const auto& r : roots_)
            if (r && pred(*r)) return r.get();
        return nullptr;
    }
    // Place of a root among the roots in scene order; -1 for an object that is not one.
    int rootIndex(const GameObject& g) const;
    GameObject* findRoot(std::string_view name) const;
    // The world that holds the scene.
    World* world() const { return world_; }

    // --- engine internals ---
    void setLoaded(bool v) { loaded_ = v; }
    void setUnloading(bool v) { unloading_ = v; }
    void setWorld(World* w) { world_ = w; }
    // The one watch that keeps lists of this scene's components (see SceneWatch.h); null when none.
    SceneWatch* watch() const { return watch_; }
    void setWatch(SceneWatch* w) { watch_ = w; }
    GameObject& addRoot(std::unique_ptr<GameObject> obj, int index = -1);
    // Constant time for a root added last or removed anywhere: each root knows its
    // place, and a removal leaves a gap instead of moving the roots after it.
    std::unique_ptr<GameObject> detachRoot(GameObject& obj);

private:
    // Slot of a root: its kept place when still right, else found by its ticket.
    size_t slotOf(const GameObject& g) const;
    void closeGaps() const;
    void renumber() const;

    std::string name_;
    int handle_;
    World* world_ = nullptr;
    SceneWatch* watch_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    // The roots in scene order, with gaps (null) where roots went, and each
    // slot's ticket: tickets rise along the list, so a root whose kept place moved
    // when gaps closed is found by a binary search of this array.
    mutable std::vector<std::unique_ptr<GameObject>> roots_;
    mutable std::vector<std::uint32_t> tickets_;
    mutable size_t gaps_ = 0;
    mutable int visiting_ = 0;
    mutable std::uint32_t nextTicket_ = 0;
};
