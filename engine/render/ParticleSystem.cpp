/*
 * Works out from the world's scaled clock whether an effect is playing and how far into its cycle
 * it is. Nothing is updated per frame: Play stores a start time, and isPlaying and time first call
 * settle, which brings that state up to date. Enabling the component can start the effect and
 * disabling it stops it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/scene/Registry.h"

namespace {
double scaledNow() {
    World* w = World::currentOrNull();
    return w ? w->time().time : 0.0;
}
}  // namespace

void ParticleSystem::Play() {
    playing_ = true;
    startedAt_ = scaledNow();
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::settle() const {
    if (!playing_) return;
    const double elapsed = scaledNow() - startedAt_;
    // Handled apart because the division below needs a duration above 0. A looping effect keeps
    // its start here, so its time goes on rising.
    if (duration <= 0.0f) {
        if (!loop) playing_ = false;
        return;
    }
    if (elapsed < duration) return;
    if (!loop) {
        playing_ = false;
        return;
    }
    // Moves the start by whole cycles, which keeps the phase however late the call comes: started
    // at 10 with duration 5 and asked at 23, floor(13 / 5) = 2 cycles move the start to 20, and
    // time() gives 3.
    startedAt_ += std::floor(elapsed / duration) * duration;
}

bool ParticleSystem::isPlaying() const {
    settle();
    return playing_;
}

float ParticleSystem::time() const {
    settle();
    return playing_ ? static_cast<float>(scaledNow() - startedAt_) : 0.0f;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() { Stop(); }

namespace {
const auto regParticles = ComponentType<ParticleSystem>("ParticleSystem")
                              .field("duration", &ParticleSystem::duration)
                              .field("loop", &ParticleSystem::loop)
                              .field("playOnAwake", &ParticleSystem::playOnAwake)
                              .field("startColor", &ParticleSystem::startColor)
                              .field("startLifetime", &ParticleSystem::startLifetime)
                              .field("startSpeed", &ParticleSystem::startSpeed)
                              .field("startSize", &ParticleSystem::startSize)
                              .field("emissionRate", &ParticleSystem::emissionRate)
                              .field("maxParticles", &ParticleSystem::maxParticles)
                              .method("Play", &ParticleSystem::Play)
                              .method("Stop", &ParticleSystem::Stop);
}  // namespace
