/*
 * Checks what happens around the car rather than in its driving: choosing a car, the chase camera
 * with its presets and saved views, the popup that edits those views, and the engine sound, shake
 * and splash effects. A view starts as the preset for a car index, is overridden key by key from
 * the preferences, and is then eased towards by the camera on each fixed step. The popup maps the
 * same three numbers onto scrollbars and writes them back on Apply. Tests run in the fixture's
 * world without physics, advance it by whole frames, and set SelCar before anything that reads the
 * selected car's keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Code/car/CameraShake.h"
#include "Code/car/CarSound.h"
#include "Code/car/blood.h"
#include "tests/Code/car/CarFixture.h"

namespace cartest {
namespace {

// ---------------------------------------------------------------- selection

TEST_F(CarTest, CarOnHidesEveryCarAndShowsTheSelectedOneAtTheStart) {
    start(0);
    // Moves car 0 off the start, so that it can't be mistaken for the newly selected car there.
    obj("Cars/Car0")->transform().setPosition({9, 1, 9});
    Player& p = start(1);
    EXPECT_FALSE(obj("Cars/Car0")->activeSelf());
    EXPECT_TRUE(obj("Cars/Car1")->activeSelf());
    EXPECT_EQ(p.transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(obj("Cam")->getComponent<FollowCamera>()->target.get(), &p.transform());
    // Starting the same car again re-enables it: back at the start.
    p.transform().setPosition({9, 1, 9});
    start(1);
    EXPECT_EQ(p.transform().position(), Vec3(0, 1, 0));
}

TEST_F(CarTest, CarOnPlaysTheEngineStartAndTheIdleLoopIsStoppedAtOnceByTheCar) {
    start(0);
    EXPECT_TRUE(sound("EngineStart").isPlaying());
    // playSerial() keeps counting after a stop, which tells a sound that was started and cut off
    // from one that never began.
    EXPECT_EQ(sound("Enging").playSerial(), 1);  // started, then stopped by the car's enable
    EXPECT_FALSE(sound("Enging").isPlaying());
}

TEST_F(CarTest, CarOnWithEffectsOffOrAHiddenHolderPlaysNoEngineSound) {
    gm->efSound = 0;
    start(0);
    EXPECT_EQ(sound("EngineStart").playSerial(), 0);
    EXPECT_EQ(sound("Enging").playSerial(), 0);
    // Effects are on again, so the silence that follows can come just from the holder being
    // inactive. The serials are still 0 from the first half, and the car must be shown all the
    // same.
    gm->efSound = 1;
    obj("SelectCar")->setActive(false);
    obj("SelectCar")->getComponent<SelectCar>()->carON();
    EXPECT_EQ(sound("EngineStart").playSerial(), 0);
    EXPECT_TRUE(obj("Cars/Car0")->activeSelf());
}

TEST_F(CarTest, CarOnWithoutACarForTheIndexWarnsAndShowsNone) {
    start(0);
    // The fixture has cars 0 and 1 alone. Car 0 was active before the call, so finding it hidden
    // shows that the cars are switched off even when there is none to switch on.
    gm->SelCar = 4;
    obj("SelectCar")->getComponent<SelectCar>()->carON();
    EXPECT_FALSE(obj("Cars/Car0")->activeSelf());
    EXPECT_EQ(logCount("SelectCar: there is no car object for car index 4"), 1u);
}

// ---------------------------------------------------------------- chase camera

struct CameraTest : CarTest {
    FollowCamera* cam = nullptr;
    CameraViewManager* view = nullptr;
    void SetUp() override {
        // The base builds the world in which the two lookups search, so it has to run first. Both
        // pointers go stale if a test calls make() again.
        CarTest::SetUp();
        cam = obj("Cam")->getComponent<FollowCamera>();
        view = obj("CameraView")->getComponent<CameraViewManager>();
    }
};

TEST_F(CameraTest, PresetsByCarIndex) {
    // Indexes 0 to 3 have entries of their own; 4, -1 and 7 give the same view as car 1, so an
    // index out of range still yields a usable camera.
    struct Case {
        int car;
        float distance, height, pitch;
    } cases[] = {{0, 6.5f, 4.8f, 24}, {1, 6.5f, 5, 26}, {2, 7, 6.5f, 28}, {3, 9, 8.5f, 28},
                 {4, 6.5f, 5, 26},    {-1, 6.5f, 5, 26}, {7, 6.5f, 5, 26}};
    for (const Case& c : cases) {
        gm->SelCar = c.car;
        // Both dampings are put at a wrong value first, so the 5 and 30 checked below must have
        // been written by InitCamera().
        cam->positionDamping = 1;
        cam->rotationDamping = 1;
        cam->InitCamera(c.car);
        EXPECT_EQ(cam->defaultDistance, c.distance) << c.car;
        EXPECT_EQ(cam->defaultHeight, c.height) << c.car;
        EXPECT_EQ(cam->defaultRotationAngleX, c.pitch) << c.car;
        EXPECT_EQ(cam->positionDamping, 5);
        EXPECT_EQ(cam->rotationDamping, 30);
        // Holds because no index appears twice in the table; a repeated one would raise the count
        // to 2.
        EXPECT_EQ(logCount("SetCameraProperties " + std::to_string(c.car)), 1u);
    }
}

TEST_F(CameraTest, SavedViewReplacesThePresetOnlyWhereAKeyExists) {
    // Keys end in the car index. The height key is left out on purpose, to show that each of the
    // three values falls back to the preset on its own.
    PlayerPrefs::SetFloat("cameraDistance_1", 12);
    PlayerPrefs::SetFloat("cameraRotationAngleX_1", 95);  // outside the scrollbar's range: used unchanged
    gm->SelCar = 1;
    cam->InitCamera(1);
    EXPECT_EQ(cam->defaultDistance, 12);
    EXPECT_EQ(cam->defaultHeight, 5);  // never written: the preset
    EXPECT_EQ(cam->defaultRotationAngleX, 95);
    gm->SelCar = 0;
    cam->InitCamera(0);
    EXPECT_EQ(cam->defaultDistance, 6.5f);  // car 1's view does not touch car 0
    // The view manager reads the selected car's keys, whatever index the camera was given.
    gm->SelCar = 1;
    cam->InitCamera(0);
    EXPECT_EQ(cam->defaultDistance, 12);
    // The target follows the selected car as well, not the index passed in.
    EXPECT_EQ(cam->target.get(), &obj("Cars/Car1")->transform());
}

TEST_F(CameraTest, FollowStepClosesTenPercentOfTheDistanceAndSixtyPercentOfTheTurn) {
    Player& p = start(0);
    gm->isLive = false;  // the camera follows outside a live run too
    cam->InitCamera(0);
    Transform& t = obj("Cam")->transform();
    // Starts well away from the goal, so that one step leaves a gap large enough to measure.
    t.setPositionAndRotation({10, 2, -20}, Quaternion::identity());
    // With the car at (0, 1, 0) facing +Z, this is (0, 5.8, -6.5). One step from (10, 2, -20)
    // covers a tenth of the way and ends at (9, 2.38, -18.65).
    const Vec3 desired = p.transform().position() - p.transform().forward() * 6.5f + Vec3(0, 4.8f, 0);
    const Vec3 before = t.position();
    const Vec3 aim = p.transform().position() + Vec3(0, 4.8f, 0);
    // The pitch is multiplied on the right, so it turns the view about the camera's own right axis
    // after it has been pointed at the aim.
    const Quaternion look =
        Quaternion::LookRotation(aim - before) * Quaternion::AngleAxis(24, Vec3::right());
    const float turn = Quaternion::Angle(t.rotation(), look);
    // fixedUpdate() is called directly, without a frame, so the step's time has to be set by hand.
    tw->world.time().deltaTime = kStep;
    cam->fixedUpdate();
    // Damping 5 times 0.02 s gives the share 0.1; for the turn, 30 times 0.02 s gives 0.6, leaving
    // 0.4 of the angle.
    EXPECT_NEAR(Vec3::Distance(t.position(), before + (desired - before) * 0.1f), 0, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), look), 0.4f * turn, 0.05f);
}

TEST_F(CameraTest, SettledCameraSitsBehindAndAboveAndLooksDownPastTheAimPoint) {
    Player& p = start(0);
    p.transform().setPositionAndRotation({0, 1, 0}, Quaternion::Euler(0, 90, 0));  // facing +X
    cam->InitCamera(0);
    seconds(4);
    Transform& t = obj("Cam")->transform();
    // Facing +X, behind means -6.5 on x, and the height is the car's 1 plus 4.8. The car doesn't
    // fall, as there is no physics system.
    EXPECT_NEAR(Vec3::Distance(t.position(), Vec3(-6.5f, 5.8f, 0)), 0, 0.01f);
    // The aim point is level with the settled camera, so the angle to it is the preset pitch
    // alone. At 24 degrees forward has y of about -0.41 and x of about 0.91, within the two limits
    // below.
    const Vec3 toAim = (Vec3(0, 5.8f, 0) - t.position()).normalized();
    EXPECT_NEAR(Vec3::Angle(t.forward(), toAim), 24, 0.1f);
    EXPECT_LT(t.forward().y, -0.3f);  // a positive pitch tilts the view down
    EXPECT_GT(t.forward().x, 0.8f);
}

TEST_F(CameraTest, WithoutATargetTheCameraStaysWhereItIs) {
    // No car has been started in this test, so the camera has been given no target.
    Transform& t = obj("Cam")->transform();
    t.setPosition({3, 4, 5});
    seconds(1);
    EXPECT_EQ(t.position(), Vec3(3, 4, 5));
}

// ---------------------------------------------------------------- camera view popup

TEST_F(CameraTest, PopupIsHiddenAtStartAndOpensOnTheCarsPreset) {
    EXPECT_FALSE(shown("CameraView/Popup"));
    view->ShowPopup();
    EXPECT_TRUE(shown("CameraView/Popup"));
    auto bar = [&](const char* n) { return obj(std::string("CameraView/Popup/") + n)->getComponent<Scrollbar>(); };
    // A scrollbar shows (value - min) / (max - min). Distance runs from 3 to 18, height from 1 to
    // 15 and pitch from 10 to 90, so car 0's pitch of 24 gives 14 / 80 = 0.175.
    EXPECT_NEAR(bar("Distance")->value(), 3.5f / 15, 1e-5f);
    EXPECT_NEAR(bar("Height")->value(), 3.8f / 14, 1e-5f);
    EXPECT_NEAR(bar("Pitch")->value(), 0.175f, 1e-5f);
    // The half-set previews of the scrollbars are replaced by the exact loaded values.
    EXPECT_EQ(cam->defaultDistance, 6.5f);
    EXPECT_EQ(cam->defaultHeight, 4.8f);
    EXPECT_EQ(cam->defaultRotationAngleX, 24);
}

TEST_F(CameraTest, ApplyStoresTheScrollbarValuesForTheSelectedCar) {
    // The two ends and the middle of the ranges: at 0.5 the distance is 3 + 0.5 * 15 = 10.5.
    struct Case {
        float s, distance, height, pitch;
    } cases[] = {{0, 3, 1, 10}, {1, 18, 15, 90}, {0.5f, 10.5f, 8, 50}};
    // The fixture has no car 2, but the popup needs just the index, which selects the keys.
    gm->SelCar = 2;
    for (const Case& c : cases) {
        // Apply closes the popup, so each round opens it again, which also loads what the round
        // before has stored.
        view->ShowPopup();
        for (const char* n : {"Distance", "Height", "Pitch"})
            obj(std::string("CameraView/Popup/") + n)->getComponent<Scrollbar>()->setValue(c.s);
        obj("CameraView/Popup/Apply")->getComponent<Button>()->Press();
        EXPECT_FALSE(shown("CameraView/Popup"));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("cameraDistance_2"), c.distance);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("cameraHeight_2"), c.height);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("cameraRotationAngleX_2"), c.pitch);
        EXPECT_FLOAT_EQ(cam->defaultDistance, c.distance);
        EXPECT_FALSE(PlayerPrefs::HasKey("cameraDistance_0"));
    }
    // At least one save for each of the three presses of Apply: the values are not just held in
    // memory until later.
    EXPECT_GE(prefs->saveCount(), 3);
}

TEST_F(CameraTest, CloseKeepsThePreviewUntilTheNextInitAndStoresNothing) {
    view->ShowPopup();
    Scrollbar& distance = *obj("CameraView/Popup/Distance")->getComponent<Scrollbar>();
    distance.setValue(1);
    EXPECT_EQ(cam->defaultDistance, 18);  // live preview
    EXPECT_EQ(cam->defaultHeight, 4.8f);
    obj("CameraView/Popup/Close")->getComponent<Button>()->Press();
    EXPECT_FALSE(shown("CameraView/Popup"));
    EXPECT_EQ(cam->defaultDistance, 18);
    EXPECT_FALSE(PlayerPrefs::HasKey("cameraDistance_0"));
    // Nothing was stored, so loading the view again brings back the preset and drops the preview.
    cam->InitCamera(0);
    EXPECT_EQ(cam->defaultDistance, 6.5f);
}

TEST_F(CameraTest, StoredValueOutsideTheRangeShowsClampedButIsUsedUnchanged) {
    PlayerPrefs::SetFloat("cameraHeight_0", 30);
    view->ShowPopup();
    // Unclamped, the bar would stand at (30 - 1) / 14, a little above 2. The camera takes the
    // stored 30 and not the 15 that the clamped bar stands for.
    EXPECT_EQ(obj("CameraView/Popup/Height")->getComponent<Scrollbar>()->value(), 1);
    EXPECT_EQ(cam->defaultHeight, 30);
}

TEST_F(CameraTest, StoredValueThatIsNotANumberLeavesThePresetWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        float value;
    } cases[] = {{"cameraDistance_0", nan}, {"cameraDistance_0", inf}, {"cameraHeight_0", -inf},
                 {"cameraHeight_0", nan},   {"cameraRotationAngleX_0", nan}, {"cameraRotationAngleX_0", inf}};
    Player& p = start(0);
    gm->isLive = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        // Each round first puts the three keys into a known state, then spoils one. In the
        // distance cases the bad value replaces this 8, so the preset 6.5 is expected; in the
        // others the 8 must survive.
        PlayerPrefs::SetFloat("cameraDistance_0", 8);  // a finite neighbour still counts
        PlayerPrefs::DeleteKey("cameraHeight_0");
        PlayerPrefs::DeleteKey("cameraRotationAngleX_0");
        PlayerPrefs::SetFloat(c.key, c.value);
        const float distance = std::string(c.key) == "cameraDistance_0" ? 6.5f : 8;
        // Several rounds use the same key in one log, so the check is for one line more than
        // before and not for a fixed total.
        const size_t warned = logCount(std::string("saved \"") + c.key + "\"");
        cam->InitCamera(0);
        EXPECT_EQ(cam->defaultDistance, distance);
        EXPECT_EQ(cam->defaultHeight, 4.8f);
        EXPECT_EQ(cam->defaultRotationAngleX, 24);
        EXPECT_EQ(logCount(std::string("saved \"") + c.key + "\""), warned + 1);
        // The popup loads the view too and passes it through the scrollbars, a second way for a
        // bad number to reach the camera.
        view->ShowPopup();
        EXPECT_EQ(cam->defaultDistance, distance);
        EXPECT_EQ(cam->defaultHeight, 4.8f);
        EXPECT_EQ(cam->defaultRotationAngleX, 24);
        for (const char* n : {"Distance", "Height", "Pitch"})
            EXPECT_TRUE(std::isfinite(obj(std::string("CameraView/Popup/") + n)->getComponent<Scrollbar>()->value()))
                << n;
        view->ClosePopup();
        // The camera settles behind the car instead of at no place at all.
        seconds(1);
        // A NaN that got into the position would stay there, since each step builds on the last.
        // After 50 steps the camera should be about 9.3 from the car at most, well under the limit
        // of 20.
        const Vec3 at = obj("Cam")->transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_LT(Vec3::Distance(at, p.transform().position()), 20);
    }
}

// ---------------------------------------------------------------- effects

TEST_F(CarTest, EngineSoundPitchFollowsTheSpeedAndVolumeTheDistance) {
    GameObject& traffic = tw->world.createGameObject("Traffic");
    auto* rb = traffic.addComponent<Rigidbody>();
    auto* source = traffic.addComponent<AudioSource>();
    source->clip = AudioClip::silence("engine", 5);
    source->playOnAwake = false;
    auto* sound = traffic.addComponent<CarSound>();
    GameObject& listener = tw->world.createGameObject("Listener");
    // The object whose distance sets the volume; the car under test stays at the origin.
    sound->player = &listener.transform();
    step();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->spatialBlend, 1);
    EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Linear);
    EXPECT_EQ(source->minDistance, 5);
    EXPECT_EQ(source->maxDistance, 50);
    struct Case {
        float speed, distance, pitch, volume;
    } cases[] = {{0, 0, 0.8f, 1}, {10, 25, 1.4f, 0.5f}, {20, 50, 2, 0}, {35, 80, 2, 0}};
    // Pitch climbs from 0.8 at rest to 2 at speed 20, so speed 10 gives 0.8 + 1.2 / 2 = 1.4.
    // Volume is 1 - distance / 50, so 25 gives 0.5. The last case lies beyond both ranges and must
    // stay at the limits.
    for (const Case& c : cases) {
        rb->setVelocity({0, 0, c.speed});
        listener.transform().setPosition({c.distance, 0, 0});
        step();
        EXPECT_NEAR(source->pitch, c.pitch, 1e-5f) << c.speed;
        EXPECT_NEAR(source->volume, c.volume, 1e-5f) << c.distance;
    }
}

TEST_F(CarTest, EngineSoundWithoutAReferenceObjectLeavesTheSourceAlone) {
    GameObject& traffic = tw->world.createGameObject("Traffic");
    // At this speed the pitch would be 2 if the sound were driven, so a pitch still at 1 shows
    // that nothing was written.
    traffic.addComponent<Rigidbody>()->setVelocity({0, 0, 20});
    auto* source = traffic.addComponent<AudioSource>();
    source->playOnAwake = false;
    traffic.addComponent<CarSound>();
    step(2);
    EXPECT_EQ(source->pitch, 1);
}

TEST_F(CarTest, ShakeKicksAlongTheNormalReturnsAndIgnoresAShakeWhileShaking) {
    GameObject& camObj = tw->world.createGameObject("ShakeCam");
    // A start away from zero tells a return to the original place from a return to the origin.
    camObj.transform().setLocalPosition({1, 2, 3});
    auto* shake = camObj.addComponent<CameraShake>();
    shake->camTransform = &camObj.transform();
    step();
    // The kick is 0.3 long whatever the length of the normal: -4 on z moves the camera from 3 to
    // 2.7. The first argument has no effect on the position.
    shake->Shake({9, 9, 9}, {0, 0, -4});
    EXPECT_TRUE(shake->isShaking);
    EXPECT_NEAR(Vec3::Distance(camObj.transform().localPosition(), {1, 2, 2.7f}), 0, 1e-5f);
    shake->Shake({}, {10, 0, 0});  // ignored
    EXPECT_NEAR(camObj.transform().localPosition().x, 1, 1e-5f);
    tw->world.runFrames(30, 0.01);  // 0.15 s kicked, then about 0.1 s back
    EXPECT_FALSE(shake->isShaking);
    // Compared exactly: the shake must end on the stored position itself, not merely close to it.
    EXPECT_EQ(camObj.transform().localPosition(), Vec3(1, 2, 3));
}

TEST_F(CarTest, ShakeReturnCountsEachFramesTimeBeforeWaitingForTheNext) {
    GameObject& camObj = tw->world.createGameObject("ShakeCam");
    auto* shake = camObj.addComponent<CameraShake>();
    shake->camTransform = &camObj.transform();
    step();
    shake->Shake({}, {1, 0, 0});
    // The long frame ends the kick; the return's first pass counts that frame's 0.2 s (twice
    // the whole return at speed 10), so the next frame, however short, ends the shake.
    tw->world.runFrames(1, 0.2);
    EXPECT_TRUE(shake->isShaking);
    // At speed 10 this frame adds just 0.01 to the return, so the shake can end here only if the
    // long frame was counted before.
    tw->world.runFrames(1, 0.001);
    EXPECT_FALSE(shake->isShaking);
    EXPECT_EQ(camObj.transform().localPosition(), Vec3::zero());
}

TEST_F(CarTest, ShakeWithAZeroNormalKeepsTheCameraStillButRunsItsTiming) {
    GameObject& camObj = tw->world.createGameObject("ShakeCam");
    auto* shake = camObj.addComponent<CameraShake>();
    shake->camTransform = &camObj.transform();
    step();
    // A zero vector has no direction; the offset must come out as zero and not as NaN.
    shake->Shake({}, {0, 0, 0});
    // 0.1 s is still inside the 0.15 s kick; the 20 frames further down bring the total to 0.3 s,
    // past kick and return together.
    tw->world.runFrames(10, 0.01);
    EXPECT_TRUE(shake->isShaking);
    EXPECT_EQ(camObj.transform().localPosition(), Vec3::zero());
    tw->world.runFrames(20, 0.01);
    EXPECT_FALSE(shake->isShaking);
}

TEST_F(CarTest, SplashRemovesItselfAfterFiveSecondsOfGameTimeAndStaysWhilePaused) {
    GameObject* splash = instantiate(tw->assets.get<Prefab>("prefabs/blood.json"), {1, 0, 2}, Quaternion::identity());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getComponent<blood>(), nullptr);
    // The Ref turns false once the object is destroyed, while the raw pointer would dangle, so the
    // checks below use the Ref.
    Ref<GameObject> alive = splash;
    seconds(2);
    tw->world.time().timeScale = 0;
    // 12 s of frames at time scale 0 are more than twice the splash's life, so a timer running on
    // real time would show up here.
    tw->world.runFrames(600, 0.02);
    EXPECT_TRUE(alive);
    tw->world.time().timeScale = 1;
    // Game time reaches 4.9 s here and 5.1 s after the next call, on either side of the 5 s limit.
    seconds(2.9);
    EXPECT_TRUE(alive);
    seconds(0.2);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace cartest
