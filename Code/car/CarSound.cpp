/*
 * Drives a looping engine sound from the car's motion. start finds the rigid body and audio
 * source, sets up 3D playback and starts the loop; update then adjusts pitch and volume each
 * frame.
 */
#include "Code/car/CarSound.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<CarSound>("CarSound")
                     .field("engineSound", &CarSound::engineSound)
                     .field("player", &CarSound::player)
                     .field("minPitch", &CarSound::minPitch)
                     .field("maxPitch", &CarSound::maxPitch)
                     .field("maxDistance", &CarSound::maxDistance)
                     .field("minDistance", &CarSound::minDistance);

// Speed at which the pitch stops rising.
constexpr float kTopPitchSpeed = 20;
}  // namespace

void CarSound::start() {
    rb = getComponent<Rigidbody>();
    if (!engineSound) engineSound = getComponent<AudioSource>();
    AudioSource* source = engineSound.get();
    if (!source) return;
    source->spatialBlend = 1;
    source->rolloffMode = AudioRolloffMode::Linear;
    source->minDistance = minDistance;
    source->maxDistance = maxDistance;
    source->loop = true;
    source->Play();
}

void CarSound::update() {
    AudioSource* source = engineSound.get();
    Rigidbody* body = rb.get();
    Transform* listener = player.get();
    // Without a source, a body and a listener object, pitch and volume keep their last values.
    if (!source || !body || !listener) return;
    const float speed = body->velocity().magnitude();
    // With the default pitches, speed 10 gives 0.8 + 0.5 * 1.2 = 1.4; speeds above 20 stay at 2.
    source->pitch = minPitch + std::min(speed / kTopPitchSpeed, 1.0f) * (maxPitch - minPitch);
    // Linear fall: at distance 25 of 50 the volume is 0.5. The clamp holds it at 0 beyond
    // maxDistance.
    source->volume = Mathf::Clamp01(1 - Vec3::Distance(transform().position(), listener->position()) / maxDistance);
}
