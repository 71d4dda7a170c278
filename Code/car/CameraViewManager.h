// The camera view popup: three scrollbars set the chase camera's distance,
// height and pitch for the selected car with a live preview; apply stores them
// per car under "cameraDistance_{n}", "cameraHeight_{n}" and
// "cameraRotationAngleX_{n}", and they override the car's preset every time
// the chase camera is set up.
#pragma once

#include "engine/core/Component.h"

class Scrollbar;
class Button;
class FollowCamera;

class CameraViewManager : public Component {
public:
    Ref<Scrollbar> distanceScrollbar;
    Ref<Scrollbar> heightScrollbar;
    Ref<Scrollbar> rotationAngleXScrollbar;
    Ref<Button> applyButton;
    Ref<Button> closeButton;
    Ref<GameObject> popupPanel;
    Ref<FollowCamera> followCamera;

    // The selected car (GameManager SelCar).
    int currentCarIndex() const;

    void start() override;

    void ShowPopup();
    void ClosePopup();
    // Puts the selected car's saved values (where there are any) into the chase camera.
    void ApplyCameraSettingToFollowCamera();

    void OnApply();
    void LoadViewSettings();
    void SaveViewSettings();
    void UpdateCameraView();

    // Scrollbar value (0..1) to camera value and back.
    static float DistanceFromScrollbar(float s);
    static float HeightFromScrollbar(float s);
    static float PitchFromScrollbar(float s);
    static float ScrollbarFromDistance(float distance);
    static float ScrollbarFromHeight(float height);
    static float ScrollbarFromPitch(float pitch);

private:
    struct View {
        float distance, height, pitch;
    };
    View FromScrollbars() const;
    View WithSavedValues(View view) const;
    void WriteToCamera(const View& view);
};
