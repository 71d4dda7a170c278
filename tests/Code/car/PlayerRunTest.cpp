/*
 * Takes the car through the events of a run: flipping over, stop and reset, the time limit,
 * boosting and hitting zombies. Flips and boosts are driven by advancing the world, because their
 * endings depend on counted time, while many stops, resets and zombie contacts are direct calls
 * followed by a look at the state they leave. A reset takes control away, so tests that need input
 * set canControl again. Delayed effects, such as the end of a boost or a zombie's return, run as
 * routines that end when the car is hidden.
 */
#include <gtest/gtest.h>

#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/Item.h"
#include "engine/physics/BoxCollider.h"
#include "tests/Code/car/CarFixture.h"

namespace cartest {
namespace {

// ---------------------------------------------------------------- flip recovery

struct FlipTest : CarTest {
    Player* p = nullptr;
    void SetUp() override {
        CarTest::SetUp();
        p = &start(0);
        // Doubles as the marker for wasReset(): a reset clears it, so it has to be true before the
        // flip begins.
        p->canControl = true;
        obj("Hud/NextPanel")->setActive(false);  // the start control hid it
    }
    void tip() { p->transform().setRotation(Quaternion::Euler(0, 0, 80)); }
    bool wasReset() const { return !p->canControl; }
};

// The timer starts from 0 at each new flip instead of adding up, so 2.9 s spent tipped leaves
// nothing for the next one.
TEST_F(FlipTest, TippedFor2Point9SecondsThenUprightIsNotResetAndALaterFlipCountsFromZero) {
    tip();
    step();  // the input step finds the car tipped
    EXPECT_TRUE(p->isFlipped);
    EXPECT_EQ(p->flipTimer, 0);
    step(145);  // 2.9 s of physics steps
    EXPECT_NEAR(p->flipTimer, 2.9f, 1e-3f);
    p->transform().setRotation(Quaternion::Euler(0, 0, 60));  // within maxTiltAngle
    step();
    EXPECT_FALSE(p->isFlipped);
    EXPECT_FALSE(wasReset());
    step(100);
    EXPECT_FALSE(wasReset());
    tip();
    step();
    EXPECT_TRUE(p->isFlipped);
    EXPECT_EQ(p->flipTimer, 0);
}

// Outside defence mode the hit that ends the flip is followed by a reset, and both leave traces:
// killZombieNum from the hit; position, canControl and the panel from the reset.
TEST_F(FlipTest, TippedForThreeSecondsIsHitStoppedAndPutBackWithThePreRunPanel) {
    gm->killZombieNum = 4;
    p->currentForce = 5;
    p->moveDirection = Vec3::forward();
    tip();
    step();
    // 148 x 0.02 = 2.96 s is still under the limit and 151 x 0.02 = 3.02 s is over it. The gap
    // avoids step 150, where the rounded sum may fall on either side of 3.
    step(148);
    EXPECT_FALSE(wasReset());
    EXPECT_TRUE(p->isFlipped);
    step(3);  // 3.0 s of step time have been counted by now
    EXPECT_TRUE(wasReset());
    EXPECT_EQ(p->transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(p->transform().rotation(), Quaternion::identity());
    EXPECT_FALSE(p->isFlipped);
    EXPECT_EQ(p->currentForce, 0);
    EXPECT_TRUE(gm->isLive);
    EXPECT_FALSE(gm->hitMode);          // the hit set it, the reset cleared it again
    EXPECT_EQ(gm->killZombieNum, 0);   // the hit forfeits the zombies of the run
    EXPECT_TRUE(shown("Hud/NextPanel"));
    step(5);
    EXPECT_NEAR(p->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(p->transform().position().z, 0, 1e-4f) << "the last slide does not carry the car back";
}

// Timer and travel are compared as differences from the same step, so it does not matter when
// exactly the flip was noticed. One missing slide would be off by 5 x 0.02 = 0.1, far beyond the
// tolerance.
TEST_F(FlipTest, TheStepThatEndsTheFlipSlidesTheCarLikeEveryFlippedStep) {
    gm->defenceMode = true;  // the car is stopped there, not put back, so its last slide shows
    p->transform().setPosition({4, 1, 4});
    p->currentForce = 5;
    p->moveDirection = Vec3::forward();
    tip();
    step();
    const float z0 = p->transform().position().z;
    const float t0 = p->flipTimer;
    int steps = 0;
    // The cap of 200 steps, 4 s, ends the loop if the flip does not stop the run; the assertion
    // after it then fails.
    while (gm->isLive && steps < 200) {
        step();
        ++steps;
    }
    ASSERT_FALSE(gm->isLive);
    step(3);
    EXPECT_NEAR(p->transform().position().z - z0, (p->flipTimer - t0) * 5, 1e-3f)
        << "one slide of 5 x step time for every step the car lay flipped, the last one included";
}

TEST_F(FlipTest, FlippedCarCoastsWithoutSteeringAndTakesNoInput) {
    p->currentForce = 5;
    p->moveDirection = Vec3::forward();
    p->isMovingRight = true;
    tip();
    step();
    const Vec3 at = p->transform().position();
    p->boostGauge = 100;
    input->setKey(KeyCode::Space, true);
    step(10);
    EXPECT_EQ(p->inputVec, Vec3::zero());
    EXPECT_EQ(p->currentForce, 5);
    EXPECT_NEAR(p->transform().position().z - at.z, 10 * 5 * kStep, 1e-3f);
    EXPECT_FALSE(p->isBoosting);  // no input step, no Space
}

// canControl still being true shows that no reset ran. 152 steps are 3.04 s, past the limit, and
// 100 more check that the run does not go live again by itself.
TEST_F(FlipTest, InDefenceModeTheFlippedCarStaysStoppedForTheCrashPopup) {
    gm->defenceMode = true;
    p->transform().setPosition({4, 1, 4});
    tip();
    step(152);
    EXPECT_FALSE(gm->isLive);
    EXPECT_NE(p->transform().position(), Vec3(0, 1, 0));  // not put back
    EXPECT_TRUE(p->canControl);
    step(100);
    EXPECT_FALSE(gm->isLive);
}

// ---------------------------------------------------------------- stop and reset

TEST_F(CarTest, ZeroMovementStopsTheCarAndEndsTheLiveRun) {
    Player& p = start(0);
    Rigidbody& rb = *obj("Cars/Car0")->getComponent<Rigidbody>();
    // Non-zero velocities, so that the checks below can see them cleared. A reset differs here: it
    // leaves the rigid body's velocity as it was.
    rb.setVelocity({1, 2, 3});
    rb.setAngularVelocity({0, 1, 0});
    p.currentForce = 12;
    p.moveDirection = Vec3::forward();
    sound("Enging").Play();
    sound("Drive").Play();
    sound("Accel").Play();
    p.zeroMovement();
    EXPECT_FALSE(gm->isLive);
    EXPECT_EQ(rb.velocity(), Vec3::zero());
    EXPECT_EQ(rb.angularVelocity(), Vec3::zero());
    EXPECT_EQ(p.currentForce, 0);
    EXPECT_EQ(p.moveDirection, Vec3::zero());
    EXPECT_FALSE(sound("Enging").isPlaying());
    EXPECT_FALSE(sound("Drive").isPlaying());
    EXPECT_FALSE(sound("Accel").isPlaying());
}

// Flags, speed and pose are first set away from what the reset leaves, so those checks cannot pass
// by default. The mode picks the panel: NextPanel in normal mode, RacePanel in racing, neither in
// defence.
TEST_F(CarTest, ResetTeleportsToTheStartKeepsTheVelocityAndShowsTheModesPanel) {
    struct Case {
        const char* mode;
        bool racing, defence;
        bool nextPanel, racePanel;
    } cases[] = {{"normal", false, false, true, false},
                 {"racing", true, false, false, true},
                 {"defence", false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        make(false);
        Player& p = start(0);
        obj("Hud/NextPanel")->setActive(false);
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        Rigidbody& rb = *obj("Cars/Car0")->getComponent<Rigidbody>();
        p.transform().setPositionAndRotation({5, 3, 40}, Quaternion::Euler(0, 90, 20));
        rb.setVelocity({0, 0, 7});
        gm->isFinish = true;
        gm->isLive = false;
        gm->hitMode = true;
        obj("Hud/Pause")->getComponent<Button>()->interactable = false;
        p.isFlipped = true;
        p.canControl = true;
        p.currentForce = 9;
        p.inputVec = {1, 0, 1};
        p.isBoosting = true;
        p.ResetCarPosition();
        EXPECT_EQ(p.transform().position(), Vec3(0, 1, 0));
        EXPECT_EQ(p.transform().rotation(), Quaternion::identity());
        EXPECT_EQ(rb.velocity(), Vec3(0, 0, 7));
        EXPECT_FALSE(gm->isFinish);
        EXPECT_TRUE(gm->isLive);
        EXPECT_FALSE(gm->hitMode);
        EXPECT_TRUE(obj("Hud/Pause")->getComponent<Button>()->interactable);
        EXPECT_FALSE(p.isFlipped);
        EXPECT_FALSE(p.canControl);
        EXPECT_EQ(p.currentForce, 0);
        EXPECT_EQ(p.inputVec, Vec3::zero());
        EXPECT_FALSE(p.isBoosting);
        EXPECT_EQ(shown("Hud/NextPanel"), c.nextPanel);
        EXPECT_EQ(shown("Hud/RacePanel"), c.racePanel);
    }
}

TEST_F(CarTest, ResetGivesAFreshTimeLimitOutsideRacingDefenceIncluded) {
    struct Case {
        bool racing, defence;
        float remaining;
    } cases[] = {{false, false, 50}, {false, true, 50}, {true, false, 1}};
    for (const Case& c : cases) {
        make(false);
        Player& p = start(0);
        gm->step = 2;
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        CountdownTimer& timer = *obj("Timer")->getComponent<CountdownTimer>();
        // Outside racing the reset replaces this 1 with the 50 s of step 2. In racing it survives,
        // which shows that the timer was left alone.
        timer.remainingTime = 1;
        p.ResetCarPosition();
        EXPECT_EQ(timer.remainingTime, c.remaining);
    }
}

TEST_F(CarTest, AfterAResetAHeldThrottleDoesNothingUntilControlIsGranted) {
    Player& p = start(0);
    p.isMovingForward = true;
    step(5);
    EXPECT_EQ(p.currentForce, 0);
    EXPECT_EQ(p.inputVec, Vec3::zero());
}

TEST_F(CarTest, ResetShowsEveryHiddenPickupButOneUnderAHiddenParentStaysHidden) {
    GameObject& loose = tw->world.createGameObject("Pickup");
    loose.addComponent<Item>();
    GameObject& zone = tw->world.createGameObject("Zone");
    GameObject& inner = tw->world.createGameObject("Pickup2");
    inner.addComponent<Item>();
    // activeSelf is an object's own flag, while activeInHierarchy also needs its parents active.
    // The reset run by start(0) sets the flag of the pickup and not of its parent, so inner ends
    // up switched on but still hidden under zone.
    inner.transform().setParent(&zone.transform(), false);
    loose.setActive(false);
    inner.setActive(false);
    zone.setActive(false);
    start(0);
    EXPECT_TRUE(loose.activeInHierarchy());
    EXPECT_TRUE(inner.activeSelf());
    EXPECT_FALSE(inner.activeInHierarchy());
}

TEST_F(CarTest, FirstThrottleStartsTheTimeLimitAndAFlippedCarStopsIt) {
    gm->step = 1;
    Player& p = start(0);
    p.canControl = true;
    CountdownTimer& timer = *obj("Timer")->getComponent<CountdownTimer>();
    EXPECT_FALSE(timer.isCounting());
    p.isMovingForward = true;
    step();
    EXPECT_TRUE(timer.isCounting());
    // The countdown halts once the flip is noticed, long before the 3 s that lead to a reset.
    p.transform().setRotation(Quaternion::Euler(0, 0, 90));
    step(2);
    EXPECT_FALSE(timer.isCounting());
    const float left = timer.remainingTime;
    step(5);
    EXPECT_EQ(timer.remainingTime, left);

    make(false);
    gm->racingMode = true;
    Player& q = start(0);
    q.canControl = true;
    q.isMovingForward = true;
    step();
    EXPECT_FALSE(obj("Timer")->getComponent<CountdownTimer>()->isCounting());  // racing has no time limit
}

// ---------------------------------------------------------------- boost

struct BoostTest : CarTest {
    Player* p = nullptr;
    void SetUp() override {
        CarTest::SetUp();
        p = &start(0);
        p->canControl = true;
    }
    // Fills the gauge before pressing the button. A failed ASSERT leaves just this helper, and the
    // calling test carries on.
    void boost() {
        p->boostGauge = 100;
        p->OnBoosterButtonClicked();
        ASSERT_TRUE(p->isBoosting);
    }
    void frames(int n, double dt = 0.1) { tw->world.runFrames(n, dt); }
};

TEST_F(BoostTest, OneEndRoutinePerBoostRestoresTheStatsAfterItsDurationAndTheTrailsLater) {
    boost();
    // Counted before the first boost step, because that step starts the end routine, not the
    // button. The later check allows one extra routine and fails if each step starts its own.
    const size_t routinesBefore = tw->world.liveRoutineCount();
    frames(1);  // the first boost step
    EXPECT_TRUE(p->boostEndPending());
    EXPECT_EQ(p->movePower, p->boostPower);
    EXPECT_EQ(p->accelerationRate, p->boostPower);
    EXPECT_EQ(p->currentForce, p->boostPower);
    frames(6);
    EXPECT_EQ(tw->world.liveRoutineCount(), routinesBefore + 1);  // however many boost steps ran
    EXPECT_TRUE(p->isBoosting);
    frames(3);  // 0.8 s after the first boost step has passed
    EXPECT_FALSE(p->isBoosting);
    EXPECT_EQ(p->movePower, p->movePowerOld);
    EXPECT_EQ(p->accelerationRate, p->accelerationRateOld);
    EXPECT_TRUE(trail(0, "BoostTrail").emitting);
    frames(9);
    EXPECT_FALSE(trail(0, "BoostTrail").emitting);
    EXPECT_FALSE(p->boostEndPending());
}

// Ten frames of 0.1 s take the boost past its 0.8 s wait. A blend fraction of 1 lands exactly on
// its target, so the expected 20 is the old top speed itself.
TEST_F(BoostTest, EndOfBoostBlendsTheSpeedTowardTheOldTopSpeedByFrameTime) {
    boost();
    frames(1);
    frames(9);
    // The blend ran in the frame that ended the wait: fraction 0.1 x accelerationRate (10) = 1.
    EXPECT_FALSE(p->isBoosting);
    EXPECT_NEAR(p->currentForce, 20, 1e-4f);
}

TEST_F(BoostTest, BoostWhileReversingDrivesForwardAndTheStepsBetweenFramesStillBrake) {
    make(true);
    GameObject& ground = tw->world.createGameObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>()->size = {400, 1, 400};
    p = &start(0);
    p->canControl = true;
    seconds(0.6);  // lands
    p->isMovingBackward = true;
    seconds(1);
    ASSERT_LT(p->currentForce, -5);
    boost();
    const float z0 = p->transform().position().z;
    // 30 frames of 0.04 s are 1.2 s, enough for the 0.8 s wait. The held backward throttle brakes
    // in the physics steps, so the equality shows that each boost frame writes the speed anew.
    for (int i = 0; i < 30; ++i) {  // frames of two physics steps each, to the boost's end
        tw->world.frame(2 * kStep);
        // Leaves before the check, since the frame that ends the boost already blends the speed
        // down.
        if (!p->isBoosting) break;
        EXPECT_EQ(p->currentForce, p->boostPower);  // every boost frame forces it forward
    }
    EXPECT_GT(p->transform().position().z, z0 + 10);  // the car went forward
    EXPECT_FALSE(p->isBoosting);
    // The backward throttle is still held: the steps brake the speed back down.
    const float after = p->currentForce;
    seconds(0.2);
    EXPECT_LT(p->currentForce, after);
}

TEST_F(BoostTest, BoostCutShortByHidingTheCarDoesNotBlockTheNextBoostsEnd) {
    boost();
    frames(3);
    EXPECT_TRUE(p->boostEndPending());
    start(1);  // the car is hidden mid-boost: its routine ends there
    EXPECT_FALSE(p->boostEndPending());
    start(0);
    p->canControl = true;
    // A pending end routine keeps further boost steps from starting another. If boostEndPending()
    // had stayed true after the car was hidden, this boost would get no end routine and run on.
    boost();
    frames(10);
    EXPECT_FALSE(p->isBoosting);
    EXPECT_EQ(p->movePower, p->movePowerOld);
}

TEST_F(BoostTest, ResetDuringABoostClearsItAtOnceAndThePendingRoutineStillEnds) {
    boost();
    frames(2);
    p->ResetCarPosition();
    EXPECT_FALSE(p->isBoosting);
    EXPECT_FALSE(trail(0, "BoostTrail").emitting);
    // The reset clears isBoosting and the trail but does not cancel the routine, so the stats are
    // checked after it has run out.
    EXPECT_TRUE(p->boostEndPending());
    p->canControl = true;
    frames(16);
    EXPECT_EQ(p->movePower, p->movePowerOld);
    EXPECT_FALSE(p->boostEndPending());
}

// ---------------------------------------------------------------- zombie hits

struct ZombieTest : CarTest {
    Player* p = nullptr;
    void SetUp() override {
        CarTest::SetUp();
        p = &start(0);
        p->currentForce = 8;
    }
    // A zombie model (the tagged object with the trigger) under its walker object.
    GameObject& zombie(const std::string& name, Vec3 pos, Quaternion rot = Quaternion::identity()) {
        GameObject& walker = tw->world.createGameObject(name);
        GameObject& m = tw->world.createGameObject("Model");
        m.transform().setParent(&walker.transform(), false);
        m.tag = "zombie";
        m.addComponent<BoxCollider>()->isTrigger = true;
        // The model is parented first and then moved through the walker, so it takes on the
        // walker's pose. The returned reference is the model; the walker is its parent().
        walker.transform().setPositionAndRotation(pos, rot);
        return m;
    }
    // Calls the trigger handler directly, so a test needs no real overlap and chooses the moment
    // of the hit.
    void hit(GameObject& z) { p->onTriggerEnter(*z.getComponent<BoxCollider>()); }
    int splashes() {
        int n = 0;
        tw->world.forEachObject([&n](GameObject& g) { n += g.name == "Blood" ? 1 : 0; }, false);
        return n;
    }
};

// The pitch of 20 and roll of 10 are there to be dropped by the splash, which keeps the yaw.
// Counted from the hit, the trail is off at 1.02 s, the zombie still hidden at 2.52 s and back at
// 3.02 s, and the splash gone at 5.52 s.
TEST_F(ZombieTest, HitInNormalModeSplashesCountsHidesAndBringsTheZombieBackAfterThreeSeconds) {
    GameObject& z = zombie("Walker", {3, 0, 5}, Quaternion::Euler(20, 200, 10));
    hit(z);
    EXPECT_EQ(gm->killZombieNum, 1);
    EXPECT_FALSE(z.activeSelf());
    EXPECT_TRUE(sound("zombieKill").isPlaying());
    EXPECT_TRUE(trail(0, "ZombieTrail").emitting);
    EXPECT_FALSE(p->driftTrailMode);
    GameObject* splash = tw->world.find("Blood");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(splash->transform().position(), {3, 0, 5}), 0, 1e-4f);
    const float yaw = z.transform().eulerAngles().y;
    EXPECT_LT(Quaternion::Angle(splash->transform().rotation(), Quaternion::Euler(0, yaw, 0)), 0.01f);
    EXPECT_NEAR(splash->transform().up().y, 1, 1e-5f);  // pitch and roll dropped

    seconds(1.02);
    EXPECT_FALSE(trail(0, "ZombieTrail").emitting);
    EXPECT_TRUE(p->driftTrailMode);
    seconds(1.5);
    EXPECT_FALSE(z.activeSelf());
    seconds(0.5);
    EXPECT_TRUE(z.activeSelf());
    seconds(2.5);
    EXPECT_EQ(splashes(), 0);  // the splash removed itself after 5 s
}

TEST_F(ZombieTest, TwoZombiesHalfASecondApartEachCountAndReturnOnTheirOwnTime) {
    GameObject& a = zombie("A", {0, 0, 5});
    GameObject& b = zombie("B", {0, 0, 9});
    hit(a);
    seconds(0.5);
    hit(b);
    EXPECT_EQ(gm->killZombieNum, 2);
    EXPECT_EQ(splashes(), 2);
    seconds(0.52);  // 1 s after the first hit: its routine ends the zombie trail
    EXPECT_FALSE(trail(0, "ZombieTrail").emitting);
    EXPECT_TRUE(p->driftTrailMode);
    seconds(2);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    seconds(0.5);
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(ZombieTest, StandingCarOrOtherTagsHitNothing) {
    GameObject& z = zombie("Walker", {0, 0, 5});
    p->currentForce = 0;
    hit(z);
    EXPECT_TRUE(z.activeSelf());
    p->currentForce = 8;
    z.tag = "human";
    hit(z);
    EXPECT_TRUE(z.activeSelf());
    EXPECT_EQ(gm->killZombieNum, 0);
    EXPECT_EQ(splashes(), 0);
}

// The first contact hides the model, and the second finds it inactive and is ignored; otherwise
// one zombie would count twice.
TEST_F(ZombieTest, HiddenZombieIsNotHitAgainBySecondContactInTheSameStep) {
    GameObject& z = zombie("Walker", {0, 0, 5});
    z.addComponent<BoxCollider>()->isTrigger = true;  // a second collider of the same model
    auto colliders = z.getComponents<BoxCollider>();
    p->onTriggerEnter(*colliders[0]);
    p->onTriggerEnter(*colliders[1]);
    EXPECT_EQ(gm->killZombieNum, 1);
    EXPECT_EQ(splashes(), 1);
    EXPECT_EQ(sound("zombieKill").playSerial(), 1);
}

TEST_F(ZombieTest, HiddenZombieIsCountedOnceWhenTwoOfItsCollidersEnterInOneStep) {
    make(true);
    p = &start(0);
    Rigidbody& rb = *obj("Cars/Car0")->getComponent<Rigidbody>();
    // Without gravity the car does not fall away from the zombie, so the physics step itself
    // reports both colliders instead of hit().
    rb.useGravity = false;
    p->currentForce = 8;
    GameObject& z = zombie("Walker", {0, 1.7f, 0});  // inside the car's box
    z.addComponent<BoxCollider>()->isTrigger = true;
    step(2);
    EXPECT_EQ(gm->killZombieNum, 1);
    EXPECT_EQ(splashes(), 1);
}

TEST_F(ZombieTest, InDefenceModeTheSpawnedZombieIsDestroyedAndNeverCounted) {
    gm->defenceMode = true;
    GameObject& z = zombie("Spawned", {0, 0, 5});
    // A Ref turns false once its object is destroyed, so both are taken while the objects exist.
    // The plain reference z must not be used after the step() below.
    Ref<GameObject> model = &z;
    Ref<GameObject> spawned = z.parent();
    hit(z);
    EXPECT_EQ(gm->killZombieNum, 0);
    EXPECT_FALSE(z.activeSelf());
    step();
    EXPECT_FALSE(spawned);  // gone at the end of the frame
    EXPECT_FALSE(model);
    seconds(3.5);
    EXPECT_EQ(gm->killZombieNum, 0);

    // A zombie model without a parent is only hidden, and stays hidden.
    GameObject& lone = tw->world.createGameObject("Lone");
    lone.tag = "zombie";
    lone.addComponent<BoxCollider>()->isTrigger = true;
    hit(lone);
    seconds(3.5);
    EXPECT_FALSE(lone.activeSelf());
}

TEST_F(ZombieTest, ZombieStaysHiddenWhenTheCarIsHiddenBeforeItReturns) {
    GameObject& z = zombie("Walker", {0, 0, 5});
    hit(z);
    // The car is hidden at 1 s and the check comes at 4 s, past the usual return at 3 s. The
    // return routine belongs to the car and ends with it.
    seconds(1);
    start(1);
    seconds(3);
    EXPECT_FALSE(z.activeSelf());
}

}  // namespace
}  // namespace cartest
