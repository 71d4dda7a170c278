/*
 * Turns scrollbar positions into distance, height and pitch for the chase camera and keeps them
 * per car in the preferences. ShowPopup resets the camera for the selected car and loads the
 * scrollbars from it. From then on each scrollbar change goes through UpdateCameraView into the
 * FollowCamera fields, and OnApply also stores the values. The camera's own setup calls back into
 * ApplyCameraSettingToFollowCamera, so saved values replace the preset there too. The
 * FollowCamera's default fields are the shared state: the popup reads its starting values from
 * them and writes its results to them.
 */
#include "Code/car/CameraViewManager.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "Code/car/FollowCamera.h"
#include "Code/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace {
const auto reg = ComponentType<CameraViewManager>("CameraViewManager")
                     .field("distanceScrollbar", &CameraViewManager::distanceScrollbar)
                     .field("heightScrollbar", &CameraViewManager::heightScrollbar)
                     .field("rotationAngleXScrollbar", &CameraViewManager::rotationAngleXScrollbar)
                     .field("applyButton", &CameraViewManager::applyButton)
                     .field("closeButton", &CameraViewManager::closeButton)
                     .field("popupPanel", &CameraViewManager::popupPanel)
                     .field("followCamera", &CameraViewManager::followCamera)
                     .method("ShowPopup", &CameraViewManager::ShowPopup)
                     .method("ClosePopup", &CameraViewManager::ClosePopup);

// These key texts are how saved views are found again; changing one orphans what players have
// stored. Car 2 uses "cameraDistance_2".
std::string DistanceKey(int car) { return fmt::format("cameraDistance_{0}", car); }
std::string HeightKey(int car) { return fmt::format("cameraHeight_{0}", car); }
std::string PitchKey(int car) { return fmt::format("cameraRotationAngleX_{0}", car); }

// A scrollbar that is not set reads as 0, which the conversions turn into the low end of the
// range, for example distance 3.
float Read(const Ref<Scrollbar>& bar) {
    Scrollbar* s = bar.get();
    return s ? s->value() : 0.0f;
}

void Set(const Ref<Scrollbar>& bar, float value) {
    if (Scrollbar* s = bar.get()) s->setValue(value);
}

// A stored key replaces the value; a key never written leaves it. A stored
// value that is not a finite number would put the camera nowhere: it leaves
// the value too.
void ReadSaved(const std::string& key, float& value) {
    // Tested first so that a car without a saved view keeps its preset instead of being given some
    // default number.
    if (!PlayerPrefs::HasKey(key)) return;
    const float saved = PlayerPrefs::GetFloat(key, value);
    if (std::isfinite(saved)) {
        value = saved;
        return;
    }
    Log::warning(fmt::format("CameraViewManager: saved \"{}\" of {} is not a number; keeping {}", key, saved, value));
}
}  // namespace

// Falls back to car 0 when there is no GameManager, so keys can still be built.
int CameraViewManager::currentCarIndex() const {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->SelCar : 0;
}

void CameraViewManager::start() {
    // The listeners hold a Ref instead of a bare pointer and look the component up on each event,
    // so an event that arrives after it is gone does nothing.
    Ref<CameraViewManager> self = this;
    auto onChange = [self](float) {
        if (CameraViewManager* me = self.get()) me->UpdateCameraView();
    };
    for (const Ref<Scrollbar>* bar : {&distanceScrollbar, &heightScrollbar, &rotationAngleXScrollbar})
        if (Scrollbar* s = bar->get()) s->onValueChanged.addListener(onChange);
    if (Button* apply = applyButton.get())
        apply->onClick.addListener([self] {
            if (CameraViewManager* me = self.get()) me->OnApply();
        });
    if (Button* close = closeButton.get())
        close->onClick.addListener([self] {
            if (CameraViewManager* me = self.get()) me->ClosePopup();
        });
    if (GameObject* popup = popupPanel.get()) popup->setActive(false);
}

// --- opening, applying and closing ---

void CameraViewManager::ShowPopup() {
    if (GameObject* popup = popupPanel.get()) popup->setActive(true);
    // Must come before LoadViewSettings, which reads the camera's fields: this puts the car's
    // preset and saved view there and so drops a preview that was not applied.
    if (FollowCamera* cam = followCamera.get()) cam->InitCamera(currentCarIndex());
    LoadViewSettings();
}

void CameraViewManager::ClosePopup() {
    if (GameObject* popup = popupPanel.get()) popup->setActive(false);
}

void CameraViewManager::OnApply() {
    SaveViewSettings();
    if (GameObject* popup = popupPanel.get()) popup->setActive(false);
}

void CameraViewManager::LoadViewSettings() {
    FollowCamera* cam = followCamera.get();
    if (!cam) return;
    // Copied out before any scrollbar moves. Setting the first one fires a preview that overwrites
    // all three camera fields, with height and pitch still taken from the old scrollbar positions.
    const View view = WithSavedValues({cam->defaultDistance, cam->defaultHeight, cam->defaultRotationAngleX});
    // Each scrollbar previews as it is set; the loaded values are put back exactly after.
    Set(distanceScrollbar, ScrollbarFromDistance(view.distance));
    Set(heightScrollbar, ScrollbarFromHeight(view.height));
    Set(rotationAngleXScrollbar, ScrollbarFromPitch(view.pitch));
    // Also restores values outside the scrollbar range: a saved distance of 20 sets the scrollbar
    // to 1, whose preview is 18, and this write brings back 20.
    WriteToCamera(view);
}

void CameraViewManager::SaveViewSettings() {
    const View view = FromScrollbars();
    const int car = currentCarIndex();
    PlayerPrefs::SetFloat(DistanceKey(car), view.distance);
    PlayerPrefs::SetFloat(HeightKey(car), view.height);
    PlayerPrefs::SetFloat(PitchKey(car), view.pitch);
    // One save after the three values, so they are stored together.
    PlayerPrefs::Save();
    WriteToCamera(view);
}

void CameraViewManager::UpdateCameraView() { WriteToCamera(FromScrollbars()); }

void CameraViewManager::ApplyCameraSettingToFollowCamera() {
    FollowCamera* cam = followCamera.get();
    if (!cam) return;
    // Starts from what the camera holds now, so InitCamera has to set the preset before it calls
    // this. With nothing saved the same values are written back.
    WriteToCamera(WithSavedValues({cam->defaultDistance, cam->defaultHeight, cam->defaultRotationAngleX}));
}

// --- values ---

CameraViewManager::View CameraViewManager::FromScrollbars() const {
    return {DistanceFromScrollbar(Read(distanceScrollbar)), HeightFromScrollbar(Read(heightScrollbar)),
            PitchFromScrollbar(Read(rotationAngleXScrollbar))};
}

// Each value is replaced on its own, so a car with just a saved height keeps the given distance
// and pitch.
CameraViewManager::View CameraViewManager::WithSavedValues(View view) const {
    const int car = currentCarIndex();
    ReadSaved(DistanceKey(car), view.distance);
    ReadSaved(HeightKey(car), view.height);
    ReadSaved(PitchKey(car), view.pitch);
    return view;
}

// Only the fields change here; the camera moves towards them in its following physics steps.
void CameraViewManager::WriteToCamera(const View& view) {
    FollowCamera* cam = followCamera.get();
    if (!cam) return;
    cam->defaultDistance = view.distance;
    cam->defaultHeight = view.height;
    cam->defaultRotationAngleX = view.pitch;
}

// The ranges are distance 3 to 18, height 1 to 15 and pitch 10 to 90, so a scrollbar at 0.5 gives
// 10.5, 8 and 50. The three inverse functions below use the same numbers and must change together
// with these.
float CameraViewManager::DistanceFromScrollbar(float s) { return Mathf::Clamp01(s) * 15 + 3; }
float CameraViewManager::HeightFromScrollbar(float s) { return Mathf::Clamp01(s) * 14 + 1; }
float CameraViewManager::PitchFromScrollbar(float s) { return Mathf::Clamp01(s) * 80 + 10; }
// Distance 6.5 gives 3.5 / 15, about 0.233. Values outside the range stick at an end.
float CameraViewManager::ScrollbarFromDistance(float distance) { return Mathf::Clamp01((distance - 3) / 15); }
float CameraViewManager::ScrollbarFromHeight(float height) { return Mathf::Clamp01((height - 1) / 14); }
float CameraViewManager::ScrollbarFromPitch(float pitch) { return Mathf::Clamp01((pitch - 10) / 80); }
