// The defence mode's zombie registry: the set of live zombie models. Its size
// is what the zombie recount compares with zero to clear a stage. One lives in
// the "Defence" scene and goes with it; a second one destroys its own object.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/Component.h"

class ZombieManager : public Component {
public:
    // The registry in use; empty while the "Defence" scene is not loaded.
    static inline Ref<ZombieManager> Instance;

    // The registered models, by identity.
    std::unordered_map<const GameObject*, Ref<GameObject>> activeZombies;

    void awake() override;

    // Adding a model twice, or removing an absent one, changes nothing.
    void RegisterZombie(GameObject* zombie);
    void UnregisterZombie(GameObject* zombie);
    // The registered models that still exist: one torn down without leaving
    // the set is dropped here and not counted.
    int GetZombieCount();

private:
    std::uint64_t sweptFrame_ = ~std::uint64_t{0};
};
