// A particle effect as play state: it plays for `duration` seconds of scaled
// time and then stops, or starts over when it loops. With playOnAwake it
// starts each time its object is shown; hiding the object stops it.
//
// Scene fields: "duration", "loop", "playOnAwake", "startColor", "startLifetime",
// "startSpeed", "startSize", "emissionRate", "maxParticles".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ParticleSystem : public Component {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    Color startColor = Color::white();
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float emissionRate = 10.0f;  // particles per second
    int maxParticles = 1000;

    // Starts from the beginning (also when already playing).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the current cycle while playing, 0 otherwise.
    float time() const;

    void onEnable() override;
    void onDisable() override;

private:
    void settle() const;
    mutable bool playing_ = false;
    mutable double startedAt_ = 0;  // scaled time of the last start of a cycle
};
