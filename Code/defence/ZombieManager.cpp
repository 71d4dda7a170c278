#include "Code/defence/ZombieManager.h"

#include <cstdint>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<ZombieManager>("ZombieManager");
}  // namespace

void ZombieManager::awake() {
    if (Instance && Instance.get() != this) {
        destroy(&gameObject());
        return;
    }
    Instance = this;
}

void ZombieManager::RegisterZombie(GameObject* zombie) {
    if (zombie) activeZombies.insert_or_assign(zombie, Ref<GameObject>(zombie));
}

void ZombieManager::UnregisterZombie(GameObject* zombie) { activeZombies.erase(zombie); }

int ZombieManager::GetZombieCount() {
    // Objects go at the end of a frame: one sweep a frame finds every gone model,
    // however many recounts the frame makes (a few per frame with a busy car).
    const std::uint64_t frame = World::current().time().frameCount;
    if (frame != sweptFrame_) {
        sweptFrame_ = frame;
        std::erase_if(activeZombies, [](const auto& entry) { return !entry.second; });
    }
    return static_cast<int>(activeZombies.size());
}
