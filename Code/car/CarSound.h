// A looping 3D engine sound for the object it stands on: the pitch rises with
// the object's speed, the volume falls with the distance to `player`.
#pragma once

#include "engine/core/Component.h"

class AudioSource;
class Rigidbody;

class CarSound : public Component {
public:
    Ref<AudioSource> engineSound;  // the object's own source when unset
    Ref<Transform> player;         // the reference object for the volume
    float minPitch = 0.8f;         // at a standstill
    float maxPitch = 2;            // at 20 units per second and faster
    float maxDistance = 50;        // silent from here on; also the source's 3D maximum distance
    float minDistance = 5;
    Ref<Rigidbody> rb;

    void start() override;
    void update() override;
};
