// The defence mode's zombie registry: the set of live zombie models. Its size
// is what the zombie recount compares with zero to clear a stage. One lives in
// the "Defence" scene and goes with it; a second one destroys its own object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class ZombieManager : public Component {
public:
    // The registry in use; empty while the "Defence" scene is not loaded.
    static inline Ref<ZombieManager> Instance;

    // The registered models, by identity: each one's place in the list below.
    std::unordered_map<const GameObject*, size_t> activeZombies;

    void awake() override;

    // Adding a model twice, or removing an absent one, changes nothing.
    void RegisterZombie(GameObject* zombie);
    void UnregisterZombie(GameObject* zombie);
    // The registered models that still exist: one torn down without leaving
    // the set is dropped here and not counted.
    int GetZombieCount();

private:
    // The registered models in one array, so that the once-a-frame look for gone
    // ones reads handles side by side rather than walking the set's nodes.
    std::vector<std::pair<const GameObject*, Ref<GameObject>>> models_;
    std::uint64_t sweptFrame_ = ~std::uint64_t{0};
    void removeAt(size_t i);
};
