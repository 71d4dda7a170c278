// The chase camera of the in-game camera object: it follows the selected car
// from behind and above in every physics step, through its own interpolated
// rigid body, with a per-car preset of distance, height and pitch that the
// car's saved camera view can override.
#pragma once

#include "engine/core/Component.h"

class SelectCar;
class Rigidbody;
class CameraViewManager;

class FollowCamera : public Component {
public:
    Ref<Transform> target;
    float positionDamping = 5;
    float rotationDamping = 30;
    float defaultDistance = 6.5f;
    float defaultHeight = 5;
    float defaultRotationAngleX = 26;  // extra pitch, positive looks down
    Ref<SelectCar> selectCar;
    Ref<Rigidbody> rigid;
    Ref<CameraViewManager> cameraView;

    void onEnable() override;
    void fixedUpdate() override;

    // The car's preset, then its saved view, then the car as target.
    void InitCamera(int carIndex);
    // Follows the selected car object of selectCar.
    void SetTarget();
    void SetCameraProperties(int carIndex);
};
