// Kicks a camera along a collision normal and lets it glide back to where it was.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class CameraShake : public Component {
public:
    Ref<Transform> camTransform;  // the main camera's when unset
    float shakeDuration = 0.15f;  // seconds the camera stays kicked
    float shakeMagnitude = 0.3f;  // length of the kick
    float returnSpeed = 10;       // the return takes about 1 / returnSpeed seconds
    Vec3 originalPos;
    bool isShaking = false;

    void start() override;
    // Starts a shake unless one runs; collisionPoint is not used.
    void Shake(Vec3 collisionPoint, Vec3 collisionNormal);

private:
    Routine ShakeRoutine(Vec3 normal);
};
