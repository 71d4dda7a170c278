/*
 * Pushes a camera along a collision normal, holds it there, then eases it back. Shake starts
 * ShakeRoutine, and isShaking is the gate between them, so a call that comes during a shake is
 * ignored.
 */
#include "Code/car/CameraShake.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<CameraShake>("CameraShake")
                     .field("camTransform", &CameraShake::camTransform)
                     .field("shakeDuration", &CameraShake::shakeDuration)
                     .field("shakeMagnitude", &CameraShake::shakeMagnitude)
                     .field("returnSpeed", &CameraShake::returnSpeed)
                     .field("originalPos", &CameraShake::originalPos)
                     .field("isShaking", &CameraShake::isShaking);
}  // namespace

void CameraShake::start() {
    if (!camTransform)
        if (Camera* cam = Camera::main()) camTransform = &cam->transform();
    if (Transform* cam = camTransform.get()) originalPos = cam->localPosition();
}

void CameraShake::Shake(Vec3, Vec3 collisionNormal) {
    if (!isShaking) startRoutine(ShakeRoutine(collisionNormal));
}

Routine CameraShake::ShakeRoutine(Vec3 normal) {
    isShaking = true;
    if (Transform* cam = camTransform.get()) {
        // Taken before the kick, since the glide and the final placement both aim at this value.
        originalPos = cam->localPosition();
        cam->setLocalPosition(cam->localPosition() + normal.normalized() * shakeMagnitude);
    }
    co_await WaitForSeconds(shakeDuration);
    float t = 0;
    // Each frame covers fraction t of the remaining gap. With returnSpeed 10 and 0.02 s frames, t
    // runs 0, 0.2, 0.4, 0.6, 0.8.
    while (t < 1) {
        if (Transform* cam = camTransform.get())
            cam->setLocalPosition(cam->localPosition() + (originalPos - cam->localPosition()) * t);
        t += Time::deltaTime() * returnSpeed;
        co_await NextFrame{};
    }
    // Lands exactly on the start position, because the loop ends with a small gap left.
    if (Transform* cam = camTransform.get()) cam->setLocalPosition(originalPos);
    isShaking = false;
}
