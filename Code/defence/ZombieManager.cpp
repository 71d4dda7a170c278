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
    if (!zombie) return;
    auto [it, added] = activeZombies.try_emplace(zombie, models_.size());
    if (added) models_.emplace_back(zombie, Ref<GameObject>(zombie));
    else models_[it->second].second = Ref<GameObject>(zombie);
}

void ZombieManager::UnregisterZombie(GameObject* zombie) {
    auto it = activeZombies.find(zombie);
    if (it == activeZombies.end()) return;
    const size_t i = it->second;
    activeZombies.erase(it);
    removeAt(i);
}

void ZombieManager::removeAt(size_t i) {
    if (i + 1 != models_.size()) {
        models_[i] = std::move(models_.back());
        activeZombies[models_[i].first] = i;
    }
    models_.pop_back();
}

int ZombieManager::GetZombieCount() {
    // Objects go at the end of a frame: one sweep a frame finds every gone model,
    // however many recounts the frame makes (a few per frame with a busy car).
    const std::uint64_t frame = World::current().time().frameCount;
    if (frame != sweptFrame_) {
        sweptFrame_ = frame;
        for (size_t i = models_.size(); i-- > 0;) {
            if (models_[i].second) continue;
            activeZombies.erase(models_[i].first);
            removeAt(i);
        }
    }
    return static_cast<int>(activeZombies.size());
}
