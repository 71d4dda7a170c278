// The car on the test course with the real physics: the scene file of the
// course (assets/scenes/CarTest.json, written by tools/scenes/main_car.py)
// with its five cars, the chase camera and the stand-in HUD controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "Code/car/FollowCamera.h"
#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace {

// Serves as both frame time and fixedDeltaTime, so step(50) is one second of game time.
constexpr float kStep = 0.02f;

struct CourseTest : ::testing::Test {
    TestWorld tw;
    GameManager* gm = nullptr;

    CourseTest() {
        tw.world.addSystem<PrefsStore>("");
        tw.world.addSystem<InputSystem>();
        tw.world.addSystem<LocalizationSettings>("en-US", std::vector<Locale>{{"en", "English"}});
        tw.world.addSystem<UiSystem>();
        tw.world.addSystem<PhysicsSystem>();
        tw.world.time().fixedDeltaTime = kStep;
    }
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body; the last log line, if there is one,
        // is printed as the reason.
        ASSERT_NE(tw.scenes.loadSceneNow("CarTest"), nullptr) << (tw.world.log().lines().empty()
                                                                       ? std::string()
                                                                       : tw.world.log().lines().back().text);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        tw.world.frame(kStep);
    }
    GameObject* obj(const std::string& path) { return tw.obj(path); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tw.world.frame(kStep);
    }
    // Takes the same path as a player: choose the index, let carON() show NextPanel, press Start.
    // No frame runs in between, so control must be given and the panel closed by the time Press()
    // returns.
    Player& run(int car) {
        gm->SelCar = car;
        obj("Play/Logic/SelectCar")->getComponent<SelectCar>()->carON();
        EXPECT_TRUE(obj("Play/HUD/NextPanel")->activeSelf());
        obj("Play/HUD/NextPanel/Body/Start")->getComponent<Button>()->Press();
        Player& p = *obj("Play/Cars/Car" + std::to_string(car))->getComponent<Player>();
        EXPECT_TRUE(p.canControl);
        EXPECT_FALSE(obj("Play/HUD/NextPanel")->activeSelf());
        return p;
    }
};

TEST_F(CourseTest, EveryCarStartsSettlesOnTheGroundAndDrivesStraightOnFlatGround) {
    // The five cars share one world, so each round stops its car with zeroMovement() before the
    // next one is selected.
    for (int car = 0; car < 5; ++car) {
        SCOPED_TRACE(car);
        Player& p = run(car);
        EXPECT_GT(p.boostPower, p.movePower);
        p.transform().setPosition({30, 1, 0});  // clear of the ramp
        step(50);
        EXPECT_TRUE(p.isGround);
        EXPECT_NEAR(p.transform().position().y, 0, 0.05f);
        obj("Play/HUD/Forward")->getComponent<EventTrigger>()->firePointerDown(0);
        // Three seconds with the button held let currentForce reach movePower. As boostPower is
        // larger, the check on the force also shows that no boost is in play.
        step(150);
        obj("Play/HUD/Forward")->getComponent<EventTrigger>()->firePointerUp(0);
        EXPECT_NEAR(p.currentForce, p.movePower, 1e-3f);
        EXPECT_LT(Vec3::Angle(p.transform().up(), Vec3::up()), 2);
        EXPECT_NEAR(p.transform().position().x, 30, 0.05f);
        EXPECT_GT(p.transform().position().z, 40);
        p.zeroMovement();
    }
}

TEST_F(CourseTest, CarDrivingOffTheSideRampTipsOverAndIsPutBackAtTheStart) {
    Player& p = run(0);
    EventTrigger& forward = *obj("Play/HUD/Forward")->getComponent<EventTrigger>();
    forward.firePointerDown(0);
    float maxTilt = 0;
    int flippedAt = -1;
    int resetAt = -1;
    // Gives up after 600 steps, 12 s of game time, so a car that never tips fails the test instead
    // of hanging it.
    for (int i = 0; i < 600 && resetAt < 0; ++i) {
        step();
        maxTilt = std::max(maxTilt, Vec3::Angle(p.transform().up(), Vec3::up()));
        if (p.isFlipped && flippedAt < 0) flippedAt = i;
        // Losing control counts as the reset only after a flip has been seen; run() has already
        // checked that the car starts with control.
        if (flippedAt >= 0 && !p.canControl) resetAt = i;
    }
    forward.firePointerUp(0);
    // Both checks are fatal because an index still at -1 would make the time difference below
    // meaningless.
    ASSERT_GE(flippedAt, 0) << "the car never tipped beyond maxTiltAngle; the most was " << maxTilt;
    ASSERT_GE(resetAt, 0);
    // 150 steps of 0.02 s make the 3 s; the tolerance is about 5 steps either way.
    EXPECT_NEAR((resetAt - flippedAt) * kStep, 3.0f, 0.1f);  // 3 s of physics time tipped
    // Put back in the step that counted the 3 s; that step's simulation has let it fall a little since.
    EXPECT_LT(Vec3::Distance(p.transform().position(), Vec3(0, 1, 0)), 0.02f);
    EXPECT_LT(Quaternion::Angle(p.transform().rotation(), Quaternion::identity()), 0.5f);
    EXPECT_TRUE(obj("Play/HUD/NextPanel")->activeSelf());
    EXPECT_TRUE(gm->isLive);
    EXPECT_FALSE(gm->hitMode);
    // Back on its wheels at the start, ready for the next attempt.
    step(50);
    EXPECT_LT(Vec3::Angle(p.transform().up(), Vec3::up()), 2);
    EXPECT_NEAR(p.transform().position().z, 0, 0.05f);
}

TEST_F(CourseTest, ChaseCameraFollowsTheCarOnThePhysicsStep) {
    Player& p = run(3);
    FollowCamera& cam = *obj("InGameCamera")->getComponent<FollowCamera>();
    cam.InitCamera(3);
    p.transform().setPosition({30, 1, 0});
    // Four seconds at a tenth of the gap per step leave 0.9^200 of it, practically nothing, and
    // the car has landed by then.
    step(200);
    // Car 3's preset: 9 behind along the car's own forward axis, 8.5 up along the world's.
    const Vec3 behind = p.transform().position() - p.transform().forward() * 9 + Vec3(0, 8.5f, 0);
    EXPECT_LT(Vec3::Distance(obj("InGameCamera")->transform().position(), behind), 0.05f);
}

}  // namespace
