/*
 * Moves the camera towards a point behind and above its target and turns it to look over the car.
 * InitCamera picks the framing for a car: preset, then saved view, then target. Each fixedUpdate
 * reads the resulting default fields afresh, so a value changed by the view popup takes effect in
 * the next step. Without a target the camera stands still.
 */
#include "Code/car/FollowCamera.h"

#include <fmt/format.h>

#include "Code/car/CameraViewManager.h"
#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace {
const auto reg = ComponentType<FollowCamera>("FollowCamera")
                     .field("target", &FollowCamera::target)
                     .field("positionDamping", &FollowCamera::positionDamping)
                     .field("rotationDamping", &FollowCamera::rotationDamping)
                     .field("defaultDistance", &FollowCamera::defaultDistance)
                     .field("defaultHeight", &FollowCamera::defaultHeight)
                     .field("defaultRotationAngleX", &FollowCamera::defaultRotationAngleX)
                     .field("selectCar", &FollowCamera::selectCar)
                     .field("cameraView", &FollowCamera::cameraView)
                     .method("InitCamera", &FollowCamera::InitCamera)
                     .method("SetTarget", &FollowCamera::SetTarget);

struct Preset {
    float distance, height, pitch;
};

// Distance, height and pitch by car index; any other index takes the last row.
constexpr Preset kPresets[] = {{6.5f, 4.8f, 24}, {6.5f, 5, 26}, {7, 6.5f, 28}, {9, 8.5f, 28}, {6.5f, 5, 26}};
// Indices 0 to 3 have their own row, and this number is also the index of the fallback row. A new
// car's row goes before the last one, and this count rises with it.
constexpr int kNamedPresets = 4;
}  // namespace

void FollowCamera::onEnable() {
    rigid = getComponent<Rigidbody>();
    if (Rigidbody* body = rigid.get()) {
        // Interpolated so that the picture moves smoothly between physics steps.
        body->interpolation = RigidbodyInterpolation::Interpolate;
        body->isKinematic = false;
    }
}

void FollowCamera::InitCamera(int carIndex) {
    SetCameraProperties(carIndex);
    // After the preset, because saved values overwrite it; in the other order the preset would
    // wipe them out.
    if (CameraViewManager* view = cameraView.get()) view->ApplyCameraSettingToFollowCamera();
    SetTarget();
}

void FollowCamera::SetCameraProperties(int carIndex) {
    Log::info(fmt::format("SetCameraProperties {}", carIndex));
    // Both index 7 and index -1 take row 4: distance 6.5, height 5, pitch 26.
    const Preset& p = kPresets[carIndex >= 0 && carIndex < kNamedPresets ? carIndex : kNamedPresets];
    defaultDistance = p.distance;
    defaultHeight = p.height;
    defaultRotationAngleX = p.pitch;
    positionDamping = 5;
    rotationDamping = 30;
}

void FollowCamera::SetTarget() {
    SelectCar* holder = selectCar.get();
    GameManager* gm = GameManager::Instance.get();
    if (!holder || !gm) return;
    const int index = gm->SelCar;
    // An index without a car keeps the previous target.
    if (index < 0 || index >= static_cast<int>(holder->cars.size())) return;
    if (GameObject* car = holder->cars[static_cast<size_t>(index)].get()) target = &car->transform();
}

void FollowCamera::fixedUpdate() {
    Transform* car = target.get();
    if (!car) return;
    const float dt = Time::deltaTime();
    Rigidbody* body = rigid.get();
    // Position and rotation come from the body when there is one, since the step's result is
    // written back to the body as well.
    const Vec3 current = body ? body->position() : transform().position();
    const Quaternion currentRotation = body ? body->rotation() : transform().rotation();

    const Vec3 lift{0, defaultHeight, 0};
    const Vec3 desired = car->position() - car->forward() * defaultDistance + lift;
    // Closes a share of the gap per step: damping 5 with a 0.02 s step moves 10% of the way. The
    // clamp stops a long step from overshooting.
    const Vec3 next = current + (desired - current) * Mathf::Clamp01(positionDamping * dt);

    // The aim point is raised by the same height as the camera's goal, so once settled the line of
    // sight is level and the downward tilt comes from defaultRotationAngleX alone.
    const Vec3 aim = car->position() + lift;
    const Quaternion look = Quaternion::LookRotation(aim - current, Vec3::up()) *
                            Quaternion::AngleAxis(defaultRotationAngleX, Vec3::right());
    // With damping 30 and 0.02 s steps the rotation covers 60% of its gap, so it settles much
    // faster than the position.
    const Quaternion turned = Quaternion::Slerp(currentRotation, look, Mathf::Clamp01(rotationDamping * dt));

    if (body) {
        body->movePosition(next);
        body->moveRotation(turned);
    } else {
        transform().setPositionAndRotation(next, turned);
    }
}
