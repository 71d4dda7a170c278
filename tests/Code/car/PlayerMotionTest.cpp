/*
 * Checks how the car moves over fixed steps of 0.02 s: speed, heading, travel direction, body
 * roll, drift and contact with the ground. Many tests set the car's fields by hand and call one
 * movement method directly, so that the outcome can be compared with plain arithmetic. Two go
 * through fixedUpdate to see what being airborne or not live switches off, and the last one lets
 * the simulated world run with a ground box. State carries over between calls on the same car, so
 * the order of rows and statements matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/physics/BoxCollider.h"
#include "tests/Code/car/CarFixture.h"

namespace cartest {
namespace {

// Yaw in degrees, 0 along +z and 90 along +x. atan2 jumps between 180 and -180, which is why the
// table test compares two headings with DeltaAngle.
float Heading(const Transform& t) {
    const Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// A started car with round stats, stepped by hand on a fixed step of 0.02 s.
struct MotionTest : CarTest {
    Player* p = nullptr;
    void SetUp() override {
        CarTest::SetUp();
        p = &start(0);
        p->accelerationRate = 10;
        p->decelerationRate = 3;
        p->deceleration = 3;
        p->movePower = 30;
        p->turnSpeed = 90;
        tw->world.time().deltaTime = kStep;
    }
};

struct MotionRow {
    const char* what;
    float x, z;
    // Empty keeps the speed the previous row ended with, so such rows cannot be reordered or run
    // alone.
    std::optional<float> setSpeed;  // currentForce before the step
    float speed;                     // currentForce after it
    bool changing;                   // isChangingDirection after it
    float yaw;                       // degrees turned in the step
};

TEST_F(MotionTest, SpeedModelStepByStep) {
    const float d = 1.0f / std::sqrt(2.0f);
    const MotionRow rows[] = {
        {"from rest: one increment", 0, 1, {}, 0.2f, false, 0},
        {"moving: two increments", 0, 1, {}, 0.6f, false, 0},
        {"moving on", 0, 1, {}, 1.0f, false, 0},
        {"coasting loses deceleration per second; the yaw is the full rate", 1, 0, {}, 0.94f, false, 1.8f},
        {"reversal brake: decelerationRate x deceleration", 0, -1, {}, 0.76f, true, 0},
        {"reversal brake", 0, -1, {}, 0.58f, true, 0},
        {"reversal brake", 0, -1, {}, 0.40f, true, 0},
        {"reversal brake", 0, -1, {}, 0.22f, true, 0},
        {"reversal brake", 0, -1, {}, 0.04f, true, 0},
        {"below 0.01: restart backward at a full increment", 0, -1, {}, -0.2f, false, 0},
        {"reversing: steering is inverted, diagonal throttle", d, -d, {}, -0.2f - 2 * d * 0.2f, false, -d * 1.8f},
        {"steering while reversing at any speed", 1, 0, -20.0f, -19.94f, false, -1.8f},
        {"the yaw does not depend on the speed", 1, 1, 0.2f, 0.6f, false, 1.8f},
        {"MoveTowards snaps to exactly 0, no yaw at 0", 1, 0, 0.05f, 0, false, 0},
        {"at 0 a backward throttle starts backward", 0, -1, {}, -0.2f, false, 0},
        {"clamped to movePower", 0, 1, 29.9f, 30, false, 0},
        {"clamped backward", 0, -1, -29.9f, -30, false, 0},
    };
    for (const MotionRow& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.setSpeed) p->currentForce = *r.setSpeed;
        p->inputVec = {r.x, 0, r.z};
        const float before = Heading(p->transform());
        p->HandleMovement();
        EXPECT_NEAR(p->currentForce, r.speed, 1e-4f);
        EXPECT_EQ(p->isChangingDirection, r.changing);
        EXPECT_NEAR(Mathf::DeltaAngle(before, Heading(p->transform())), r.yaw, 1e-3f);
    }
}

TEST_F(MotionTest, CutShortReversalRestartsWithAFullIncrementEvenForDiagonalInput) {
    p->currentForce = 5;
    p->inputVec = {0, 0, -1};
    p->HandleMovement();
    ASSERT_TRUE(p->isChangingDirection);
    p->zeroMovement();  // a stop in the middle of the reversal
    // zeroMovement has cleared isLive, so the run is made live again before the next step.
    gm->isLive = true;
    const float d = 1.0f / std::sqrt(2.0f);
    p->inputVec = {d, 0, -d};
    p->HandleMovement();
    // An increment scaled by the diagonal throttle would give about -0.14; the restart ignores the
    // size of the input.
    EXPECT_NEAR(p->currentForce, -0.2f, 1e-6f);
    EXPECT_FALSE(p->isChangingDirection);
}

TEST_F(MotionTest, CoastingCarSlidesAlongItsOldHeadingWhileTheBodyTurns) {
    p->inputVec = {0, 0, 1};
    p->HandleMovement();
    EXPECT_EQ(p->moveDirection, Vec3::forward());
    // Fast enough to stay moving: 25 coasting steps take off 25 x 0.06 = 1.5, so the steering
    // keeps turning the body.
    p->currentForce = 10;
    for (int i = 0; i < 25; ++i) {
        p->inputVec = {1, 0, 0};
        p->HandleMovement();
    }
    EXPECT_NEAR(Heading(p->transform()), 45, 1e-2f);  // 25 steps of 1.8 degrees
    EXPECT_EQ(p->moveDirection, Vec3::forward());
    EXPECT_NEAR(p->transform().position().x, 0, 1e-5f);
    // Throttle again: the travel follows the body.
    p->inputVec = {0, 0, 1};
    p->HandleMovement();
    EXPECT_NEAR(p->moveDirection.x, std::sin(45 * Mathf::Deg2Rad), 1e-4f);
}

// One step at fraction 0.5 gives 5 degrees, half of a 10 degree lean, and levelling halves that to
// 2.5. Quaternion::Angle has no sign, so the side of the lean is not checked.
TEST_F(MotionTest, BodyRollsTowardTheSteeringAndLevelsAtAStandstill) {
    p->turnSpeed = 25;  // fraction 0.5 per step
    Transform& body = obj("Cars/Car0/Body")->transform();
    p->currentForce = 10;
    p->inputVec = {1, 0, 0};
    p->HandleMovement();
    EXPECT_NEAR(Quaternion::Angle(body.localRotation(), Quaternion::identity()), 5, 0.01f);
    EXPECT_NEAR((body.localRotation() * Vec3::forward()).z, 1, 1e-5f);  // a roll about the body's forward
    p->inputVec = {0, 0, 0};
    p->currentForce = 0.01f;  // coasts to 0 in this step
    p->HandleMovement();
    EXPECT_NEAR(Quaternion::Angle(body.localRotation(), Quaternion::identity()), 2.5f, 0.01f);
}

// The rows share one car. Whether it was drifting or had already sounded the brake passes from row
// to row, so each sound count depends on the row before.
TEST_F(MotionTest, DriftStartsWhenSlidingOnTheGroundAndTheBrakeSoundPlaysOncePerEpisode) {
    struct Row {
        const char* what;
        float x, z, speed;
        bool ground;
        bool drifting, trails, brakeSound;
    } rows[] = {
        {"steering alone while moving drifts", 1, 0, 10, true, true, true, true},
        {"still drifting: the brake sound does not restart", 1, 0, 10, true, true, true, false},
        {"throttle with the motion ends it", 0, 1, 10, true, false, false, false},
        {"braking against the motion drifts", 0, -1, 10, true, true, true, true},
        {"no throttle, no steering: ends", 0, 0, 10, true, false, false, false},
        {"steering at a standstill: no drift, but the brake sound", 1, 0, 0, true, false, false, true},
        {"still steering at a standstill: once", 1, 0, 0, true, false, false, false},
        {"airborne: no drift starts", 1, 0, 10, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Silenced first, so a sound still playing from the row before cannot be the reason for a
        // missing restart.
        sound("Break").Stop();
        p->inputVec = {r.x, 0, r.z};
        p->currentForce = r.speed;
        p->isGround = r.ground;
        const int plays = sound("Break").playSerial();
        p->HandleDriftAndBrake();
        EXPECT_EQ(p->isDrifting, r.drifting);
        EXPECT_EQ(trail(0, "DriftL").emitting, r.trails);
        EXPECT_EQ(trail(0, "DriftR").emitting, r.trails);
        EXPECT_EQ(sound("Break").playSerial() - plays, r.brakeSound ? 1 : 0);
    }
}

TEST_F(MotionTest, DriftTrailsWaitForTheZombieTrailToEnd) {
    p->driftTrailMode = false;
    p->inputVec = {1, 0, 0};
    p->currentForce = 10;
    p->isGround = true;
    p->HandleDriftAndBrake();
    EXPECT_TRUE(p->isDrifting);
    EXPECT_FALSE(trail(0, "DriftL").emitting);
}

TEST_F(MotionTest, AirborneStepKeepsSpeedAndHeadingAndEndsTheDriftTrailsButNotTheDrift) {
    p->currentForce = 35;  // above movePower: airborne steps do not clamp
    p->moveDirection = Vec3::forward();
    p->isDrifting = true;
    p->isGround = false;
    trail(0, "DriftL").emitting = true;
    p->inputVec = {1, 0, 0};
    p->fixedUpdate();
    EXPECT_EQ(p->currentForce, 35);  // no coasting loss either
    EXPECT_NEAR(Heading(p->transform()), 0, 1e-5f);
    // Airborne steps still travel along moveDirection: 35 x 0.02 = 0.7.
    EXPECT_NEAR(p->transform().position().z, 35 * kStep, 1e-4f);
    EXPECT_FALSE(trail(0, "DriftL").emitting);
    EXPECT_TRUE(p->isDrifting);  // the gauge keeps filling in the air
    p->inputVec = {0, 0, -1};
    p->fixedUpdate();
    EXPECT_EQ(p->currentForce, 35);  // no braking in the air
}

// The car is grounded and has speed, direction and input, so isLive is what holds it still.
TEST_F(MotionTest, NothingMovesWhileTheRunIsNotLive) {
    gm->isLive = false;
    p->currentForce = 10;
    p->moveDirection = Vec3::forward();
    p->isGround = true;
    p->inputVec = {1, 0, 1};
    p->fixedUpdate();
    EXPECT_EQ(p->currentForce, 10);
    EXPECT_EQ(p->transform().position(), Vec3(0, 1, 0));
}

// ---------------------------------------------------------------- contacts and the ground ray

TEST_F(CarTest, GroundContactAndTheGroundRayTellWhenTheCarIsGrounded) {
    make(true);
    GameObject& ground = tw->world.createGameObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    // A box 1 high centred at y = -0.5 has its top at y = 0, below the car, which starts in the
    // air and has to fall first.
    ground.addComponent<BoxCollider>()->size = {200, 1, 200};
    Player& p = start(0);
    EXPECT_FALSE(p.isGround);
    seconds(1);
    EXPECT_TRUE(p.isGround);
    // Lifted well clear: the ray misses and the contact ends.
    p.transform().setPosition({0, 5, 0});
    step();
    EXPECT_FALSE(p.isGround);
    // Outside a live run only the contacts write the flag; landing while still
    // marked as drifting restarts the drift trails.
    gm->isLive = false;
    p.isDrifting = true;
    seconds(1.5);
    EXPECT_TRUE(p.isGround);
    EXPECT_TRUE(trail(0, "DriftL").emitting);
}

}  // namespace
}  // namespace cartest
