/*
 * Runs the Player component through the CarTest fixture and checks its stats, input, boost gauge,
 * sounds, lights and trails. A start(index) call turns stored levels and buffs into the car's
 * stats, so preferences are written before it. Button flags, keys and axes then become inputVec on
 * a step, and that vector turns the front wheels, drives HandleMovement and picks the next frame's
 * engine sound. The cars share the HUD buttons, the game manager and the log, so several tests
 * start two cars or count log lines before and after an action. Input is read while canControl is
 * on, which the tests set after start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/locale/Culture.h"
#include "tests/Code/car/CarFixture.h"

namespace cartest {
namespace {

// ---------------------------------------------------------------- stats

TEST_F(CarTest, CarWithoutTuningOrBuffKeysTakesLevelZeroAndLogsZeroBuffs) {
    Player& p = start(0);
    EXPECT_EQ(p.movePower, 20);
    EXPECT_EQ(p.boostPower, 40);
    EXPECT_EQ(p.accelerationRate, 10);
    EXPECT_EQ(p.decelerationRate, 3);
    EXPECT_EQ(p.turnSpeed, 90);
    EXPECT_EQ(logCount("Buff Values - Speed:0, Boost:0, Engine:0, Brake:0, Steering:0"), 1u);
    EXPECT_TRUE(prefs->values().count("Car0_SpeedLevel") == 0);  // nothing is written
}

TEST_F(CarTest, StatsComeFromTheSelectedCarsLevelsPlusTheDriverBuffs) {
    PlayerPrefs::SetInt("Car1_SpeedLevel", 3);
    PlayerPrefs::SetInt("Car1_BoosterLevel", 9);
    PlayerPrefs::SetInt("Car1_EngineLevel", 2);
    PlayerPrefs::SetInt("Car1_BrakeLevel", 1);
    PlayerPrefs::SetInt("Car1_SteeringLevel", 4);
    PlayerPrefs::SetInt("Car0_SpeedLevel", 7);  // another car's level is not read
    PlayerPrefs::SetFloat("buffSpeed", 1.5f);
    PlayerPrefs::SetFloat("buffBoost", 2);
    PlayerPrefs::SetFloat("buffEngine", 0.25f);
    PlayerPrefs::SetFloat("buffBrake", 0);
    PlayerPrefs::SetFloat("buffSteering", 10);
    Player& p = start(1);
    // Each stat is the buff plus car 1's table entry at the stored level. Speed level 3 gives 28,
    // so 1.5 + 28 = 29.5; steering level 4 gives 94, so 10 + 94 = 104.
    EXPECT_FLOAT_EQ(p.movePower, 1.5f + 28);
    EXPECT_FLOAT_EQ(p.boostPower, 2 + 54);
    EXPECT_FLOAT_EQ(p.accelerationRate, 0.25f + 12);
    EXPECT_FLOAT_EQ(p.decelerationRate, 4);
    EXPECT_FLOAT_EQ(p.turnSpeed, 10 + 94);
    // The Old copies must hold the buffed values, not the bare table entries, and deceleration
    // starts out equal to the buffed rate.
    EXPECT_EQ(p.movePowerOld, p.movePower);
    EXPECT_EQ(p.accelerationRateOld, p.accelerationRate);
    EXPECT_EQ(p.deceleration, p.decelerationRate);
    EXPECT_EQ(logCount("Buff Values - Speed:1.5, Boost:2, Engine:0.25, Brake:0, Steering:10"), 1u);
}

TEST_F(CarTest, BuffLineUsesTheCulturesDecimalSeparator) {
    // The culture has to be in place before start, because the buff line is formatted and logged
    // during that call.
    tw->world.addSystem<CultureSettings>(*Culture::byName("de-DE"));
    PlayerPrefs::SetFloat("buffSpeed", 1.5f);
    start(0);
    EXPECT_EQ(logCount("Buff Values - Speed:1,5, Boost:0, Engine:0, Brake:0, Steering:0"), 1u);
}

TEST_F(CarTest, StoredLevelOutsideAStatTableIsClampedIntoItWithAWarning) {
    PlayerPrefs::SetInt("Car0_SpeedLevel", 12);
    PlayerPrefs::SetInt("Car0_BrakeLevel", -1);
    Player& p = start(0);
    EXPECT_EQ(p.movePower, 29);       // level 9, the table's last
    EXPECT_EQ(p.decelerationRate, 3);  // level 0
    // The warning names the table, the stored level and the level used instead, so each bad key
    // can be told apart in the log.
    EXPECT_EQ(logCount("tuning level 12 is outside movePowerStages (levels 0..9); using level 9"), 1u);
    EXPECT_EQ(logCount("tuning level -1 is outside decelerationRateStages (levels 0..9); using level 0"), 1u);
}

// A damaged or hand-edited store must not cost the car its stats: a buff that is
// not a finite number, or is negative, counts as no buff, and the car still
// drives forward from the start.
struct BadBuff {
    const char* key;
    float value;
    // A pointer to member lets one loop check a different stat per row, read back as p.*r.stat.
    float Player::*stat;
    float base;  // the stat at level 0 with no buff
};

TEST_F(CarTest, BuffThatIsNotAFiniteNumberOfAtLeastZeroCountsAsNoBuff) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const BadBuff rows[] = {
        {"buffSpeed", nan, &Player::movePower, 20},      {"buffSpeed", inf, &Player::movePower, 20},
        {"buffSpeed", -inf, &Player::movePower, 20},     {"buffSpeed", -1e30f, &Player::movePower, 20},
        {"buffBoost", nan, &Player::boostPower, 40},     {"buffBoost", -3, &Player::boostPower, 40},
        {"buffEngine", nan, &Player::accelerationRate, 10}, {"buffEngine", inf, &Player::accelerationRate, 10},
        {"buffEngine", -1e30f, &Player::accelerationRate, 10}, {"buffBrake", nan, &Player::decelerationRate, 3},
        {"buffBrake", -0.5f, &Player::decelerationRate, 3}, {"buffSteering", nan, &Player::turnSpeed, 90},
        {"buffSteering", -inf, &Player::turnSpeed, 90},
    };
    // HandleMovement is called directly below, without step, so the frame time it works with is
    // set by hand.
    tw->world.time().deltaTime = kStep;
    for (const BadBuff& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + std::to_string(r.value));
        // All five buffs start at a valid 1 and one is then spoiled. A zero in the buff line can
        // therefore come from the bad key alone, and nothing carries over from the previous row.
        for (const char* key : {"buffSpeed", "buffBoost", "buffEngine", "buffBrake", "buffSteering"})
            PlayerPrefs::SetFloat(key, 1);
        PlayerPrefs::SetFloat(r.key, r.value);
        // The log keeps growing across rows and some keys occur several times, so the counts are
        // taken before start and compared as differences.
        const size_t warned = logCount(std::string("saved \"") + r.key + "\"");
        // substr(4) drops the "buff" prefix: "buffSpeed" becomes "Speed", and the text searched
        // for is "Speed:0".
        const size_t zeroLines = logCount(std::string(r.key).substr(4) + ":0");
        Player& p = start(0);
        EXPECT_FLOAT_EQ(p.*r.stat, r.base);
        EXPECT_EQ(logCount(std::string("saved \"") + r.key + "\""), warned + 1);
        // The buff line shows the value in force.
        EXPECT_EQ(logCount(std::string(r.key).substr(4) + ":0"), zeroLines + 1);
        EXPECT_EQ(p.movePowerOld, p.movePower);
        EXPECT_EQ(p.accelerationRateOld, p.accelerationRate);

        const Vec3 from = p.transform().position();
        // Force is cleared and full forward throttle written straight into inputVec, so the
        // movement has to come from this row's stats and not from speed left by the row before.
        p.currentForce = 0;
        p.inputVec = {0, 0, 1};
        for (int i = 0; i < 10; ++i) p.HandleMovement();
        const Vec3 to = p.transform().position();
        EXPECT_TRUE(std::isfinite(to.x) && std::isfinite(to.y) && std::isfinite(to.z));
        // The dot product measures travel along the car's own forward axis, so a car that stands
        // still or is pushed backward by a bad stat fails here even though its position is finite.
        EXPECT_GT(Vec3::Dot(to - from, p.transform().forward()), 0.1f);
        p.ResetCarPosition();
    }
}

TEST_F(CarTest, UpgradeBetweenTwoStartsOfTheSameCarTakesEffect) {
    Player& p = start(0);
    EXPECT_EQ(p.movePower, 20);
    PlayerPrefs::SetInt("Car0_SpeedLevel", 5);
    // The level is picked up by a new start. The reference p stays valid because the same car is
    // enabled again, so the new value shows through it.
    start(0);
    EXPECT_EQ(p.movePower, 25);
}

// ---------------------------------------------------------------- input

struct InputCase {
    const char* name;
    // Held state of the on-screen buttons, copied into the Player flags without going through the
    // event triggers.
    bool left, right, forward, backward;
    KeyCode key1, key2;  // held keys (None for none)
    float x, z;          // inputVec after the input step
    bool dismissed;      // the pre-run panel was dismissed
};

TEST_F(CarTest, InputStepCombinesButtonsKeysAndAxes) {
    // Right and forward together give (1, 1), whose length is the square root of 2; normalising
    // leaves about 0.707 on each axis.
    const float d = 1.0f / std::sqrt(2.0f);
    const InputCase cases[] = {
        {"nothing", false, false, false, false, KeyCode::None, KeyCode::None, 0, 0, false},
        {"forward and backward buttons: forward wins", false, false, true, true, KeyCode::None, KeyCode::None, 0, 1,
         true},
        {"left and right buttons: left wins", true, true, false, false, KeyCode::None, KeyCode::None, -1, 0, false},
        {"backward button", false, false, false, true, KeyCode::None, KeyCode::None, 0, -1, true},
        {"forward button with the axis at -1 gives no throttle", false, false, true, false, KeyCode::S,
         KeyCode::None, 0, 0, true},
        {"forward button and W normalise to 1", false, false, true, false, KeyCode::W, KeyCode::None, 0, 1, true},
        {"W alone drives through the axis", false, false, false, false, KeyCode::W, KeyCode::None, 0, 1, true},
        {"steering with throttle is diagonal", false, true, true, false, KeyCode::None, KeyCode::None, d, d, true},
        {"A overrides the right button", false, true, false, false, KeyCode::A, KeyCode::None, -1, 0, false},
        {"D key steers right", false, false, false, false, KeyCode::D, KeyCode::None, 1, 0, false},
        {"A and D: A wins", false, false, false, false, KeyCode::A, KeyCode::D, -1, 0, false},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes first in every row because the loop presses keys and never releases them, and a
        // key held over from an earlier row would spoil the next.
        make(false);
        Player& p = start(0);
        p.canControl = true;
        for (KeyCode k : {c.key1, c.key2})
            if (k != KeyCode::None) input->setKey(k, true);
        step(40);  // the axes are smoothed; 0.8 s brings them to full
        p.isMovingLeft = c.left;
        p.isMovingRight = c.right;
        p.isMovingForward = c.forward;
        p.isMovingBackward = c.backward;
        // A held W or S can already dismiss the panel during the 40 warm-up steps, so it is shown
        // again and the single step below decides the result.
        obj("Hud/NextPanel")->setActive(true);
        step();
        EXPECT_NEAR(p.inputVec.x, c.x, 1e-5f);
        EXPECT_EQ(p.inputVec.y, 0);
        EXPECT_NEAR(p.inputVec.z, c.z, 1e-5f);
        EXPECT_EQ(!shown("Hud/NextPanel"), c.dismissed);
    }
}

TEST_F(CarTest, FrontWheelsYawByTheNormalisedSteering) {
    Player& p = start(0);
    p.canControl = true;
    p.isMovingRight = true;
    p.isMovingForward = true;
    step();
    // Full lock is 30 degrees, scaled by the normalised x. With throttle held x is about 0.707, so
    // the wheels turn about 21.2 degrees instead of 30.
    const float yaw = 30.0f / std::sqrt(2.0f);
    EXPECT_LT(Quaternion::Angle(obj("Cars/Car0/WheelFL")->transform().localRotation(), Quaternion::Euler(0, yaw, 0)),
              0.01f);
    EXPECT_LT(Quaternion::Angle(obj("Cars/Car0/WheelFR")->transform().localRotation(), Quaternion::Euler(0, yaw, 0)),
              0.01f);
}

TEST_F(CarTest, WithoutControlTheLiveCarIgnoresInputAndKeepsItsLastInput) {
    Player& p = start(0);
    EXPECT_TRUE(gm->isLive);
    EXPECT_FALSE(p.canControl);
    EXPECT_TRUE(shown("Hud/NextPanel"));
    p.isMovingForward = true;
    input->setKey(KeyCode::W, true);
    step(5);
    EXPECT_EQ(p.inputVec, Vec3::zero());
    EXPECT_TRUE(shown("Hud/NextPanel"));
    p.canControl = true;
    step();
    EXPECT_EQ(p.inputVec.z, 1);
    // Control goes off before the button and the key are released. In the other order a frame with
    // control still on would read the release and bring the throttle back to 0.
    p.canControl = false;
    p.isMovingForward = false;
    input->setKey(KeyCode::W, false);
    step(5);
    EXPECT_EQ(p.inputVec.z, 1);  // kept, not zeroed
}

TEST_F(CarTest, PreRunDismissalFollowsTheMode) {
    Player& p = start(0);
    p.canControl = true;
    gm->racingMode = true;
    obj("Hud/RacePanel")->setActive(true);
    // Both panels are shown first, so the checks tell which one the racing mode dismisses.
    // Backward throttle counts as setting off, just like forward.
    obj("Hud/NextPanel")->setActive(true);
    p.isMovingBackward = true;
    step();
    EXPECT_FALSE(shown("Hud/RacePanel"));
    EXPECT_TRUE(shown("Hud/NextPanel"));  // racing leaves the normal panel alone
    step();                                // every frame, harmless once hidden
    EXPECT_FALSE(shown("Hud/RacePanel"));
}

TEST_F(CarTest, DrivingButtonsWorkThroughTheirEventTriggersAndEachCarWiresItsOwnEntries) {
    start(1);
    start(0);
    // The left button had no event trigger: the cars added one.
    ASSERT_NE(obj("Hud/Left")->getComponent<EventTrigger>(), nullptr);
    // Both cars listen on the same button; a count of 2 shows that the second start added its own
    // entry without replacing or repeating the first car's.
    EXPECT_EQ(trigger("Forward").pointerDown.listenerCount(), 2u);  // one entry per car
    Player& p = car(0);
    trigger("Forward").firePointerDown(0);
    trigger("Left").firePointerDown(1);
    EXPECT_TRUE(p.isMovingForward);
    EXPECT_TRUE(p.isMovingLeft);
    // Two buttons are held at once, and releasing one must clear its own flag and leave the other
    // set.
    trigger("Forward").firePointerUp(0);
    EXPECT_FALSE(p.isMovingForward);
    EXPECT_TRUE(p.isMovingLeft);
}

TEST_F(CarTest, HeldButtonFlagsAreClearedWhenTheCarIsEnabled) {
    Player& p = start(0);
    p.canControl = true;
    trigger("Forward").firePointerDown(0);
    trigger("Right").firePointerDown(1);
    // The controls are hidden and the pointer-ups are lost; the next run starts.
    start(0);
    EXPECT_FALSE(p.isMovingForward);
    EXPECT_FALSE(p.isMovingRight);
    // Without control inputVec would stay at zero whatever the flags hold, so control is needed
    // for the check below to prove anything.
    p.canControl = true;
    step();
    EXPECT_EQ(p.inputVec, Vec3::zero());  // the car does not drive by itself
}

// ---------------------------------------------------------------- gauge and booster

TEST_F(CarTest, GaugeFillsWhileDriftingWithFrameTimeAndShowsTheBoosterWhenFull) {
    Player& p = start(0);
    p.canControl = true;
    p.isDrifting = true;
    tw->world.time().deltaTime = 0.05f;  // the scaled frame time of this frame
    p.update();
    // 0.05 s of drifting adds 3, a rate of 60 per second. The slider shows the gauge as a fraction
    // of 100, hence 0.03.
    EXPECT_NEAR(p.boostGauge, 3, 1e-4f);
    EXPECT_NEAR(gauge().value(), 0.03f, 1e-5f);
    EXPECT_FALSE(obj("Hud/Booster")->activeSelf());
    p.isDrifting = false;
    p.update();
    EXPECT_NEAR(p.boostGauge, 3, 1e-4f);  // only while drifting
    p.isDrifting = true;
    // At 60 per second, 2 s would add 120 to the 3 already stored, so this frame overshoots and
    // must stop at 100.
    tw->world.time().deltaTime = 2;
    p.update();
    EXPECT_EQ(p.boostGauge, 100);  // clamped
    EXPECT_EQ(gauge().value(), 1);
    EXPECT_TRUE(obj("Hud/Booster")->activeSelf());
}

TEST_F(CarTest, BoosterNeedsAFullGaugeAndAResetKeepsTheStoredCharge) {
    Player& p = start(0);
    p.boostGauge = 99;
    booster().Press();  // hidden: no click at all
    // Showing the button by hand takes away the protection of being hidden, so the second press
    // reaches the gauge check, which refuses 99.
    obj("Hud/Booster")->setActive(true);
    booster().Press();
    EXPECT_FALSE(p.isBoosting);
    EXPECT_EQ(p.boostGauge, 99);

    p.boostGauge = 100;
    // The reset hides the button and empties the slider but leaves the stored 100.
    p.ResetCarPosition();
    EXPECT_EQ(p.boostGauge, 100);
    EXPECT_FALSE(obj("Hud/Booster")->activeSelf());
    EXPECT_EQ(gauge().value(), 0);
    p.canControl = true;
    // Space fires the booster from the stored charge although the reset hid the button; firing
    // spends the whole gauge.
    input->setKey(KeyCode::Space, true);
    step();
    EXPECT_TRUE(p.isBoosting);
    EXPECT_EQ(p.boostGauge, 0);
    EXPECT_TRUE(sound("Booster").isPlaying());
    EXPECT_TRUE(trail(0, "BoostTrail").emitting);
}

TEST_F(CarTest, SharedBoosterButtonActsOnlyForTheActiveCar) {
    Player& first = start(0);
    first.boostGauge = 100;  // a charge kept on car 0
    Player& second = start(1);
    second.boostGauge = 100;
    obj("Hud/Booster")->setActive(true);
    // Both cars hold a full gauge and listen to this button, so the press reaches both handlers
    // and the inactive car has to ignore it.
    booster().Press();
    EXPECT_TRUE(second.isBoosting);
    EXPECT_FALSE(first.isBoosting);
    EXPECT_EQ(first.boostGauge, 100);
}

TEST_F(CarTest, EnablingTheSameCarTwiceBindsTheBoosterOnce) {
    Player& p = start(0);
    start(0);
    start(1);
    EXPECT_EQ(booster().onClick.listenerCount(), 2u);  // one per car
    p.boostGauge = 100;
    start(0);
    // Charged again after the start, so the press does not depend on what enabling does to the
    // gauge.
    p.boostGauge = 100;
    obj("Hud/Booster")->setActive(true);
    booster().Press();
    EXPECT_TRUE(p.isBoosting);
    EXPECT_EQ(sound("Booster").playSerial(), 1);
}

// ---------------------------------------------------------------- sounds

TEST_F(CarTest, DriveSoundFollowsThePreviousFramesThrottle) {
    Player& p = start(0);
    p.canControl = true;
    EXPECT_TRUE(p.isEnginePlaying);
    p.isMovingForward = true;
    step();  // this frame sets the throttle; the drive sound waits for the next frame
    EXPECT_FALSE(p.isDriveSoundPlaying);
    step();
    EXPECT_TRUE(p.isDriveSoundPlaying);
    EXPECT_FALSE(p.isEnginePlaying);
    EXPECT_TRUE(sound("Drive").isPlaying());
    EXPECT_TRUE(sound("Accel").isPlaying());
    EXPECT_FALSE(sound("Enging").isPlaying());

    // A stop (at a finish, say) silences the sources but not the flags: with the
    // throttle still in inputVec the drive sound stays off.
    p.zeroMovement();
    step(3);
    EXPECT_FALSE(sound("Drive").isPlaying());
    // The flag and the source disagree on purpose here: because the flag still says the drive
    // sound is on, later frames do not start it again.
    EXPECT_TRUE(p.isDriveSoundPlaying);
    // The reset clears the throttle: the next frame goes back to the idle loop.
    p.ResetCarPosition();
    step();
    EXPECT_FALSE(p.isDriveSoundPlaying);
    EXPECT_TRUE(sound("Enging").isPlaying());
    p.canControl = true;
    // Two frames are needed: the first puts the throttle into inputVec, the second sees it and
    // starts the sound.
    step(2);
    EXPECT_TRUE(sound("Drive").isPlaying());
}

TEST_F(CarTest, WithEffectsOffNoCarSoundPlays) {
    gm->efSound = 0;
    Player& p = start(0);
    p.canControl = true;
    p.isMovingForward = true;
    step(3);
    EXPECT_FALSE(sound("Drive").isPlaying());
    EXPECT_FALSE(p.isDriveSoundPlaying);
    // Forced on so that StopDriveSound has a drive sound to end, the point at which the idle loop
    // could come back.
    p.isDriveSoundPlaying = true;
    p.StopDriveSound();
    EXPECT_FALSE(sound("Enging").isPlaying());  // the idle loop is not restarted
    p.boostGauge = 100;
    p.OnBoosterButtonClicked();
    EXPECT_TRUE(p.isBoosting);
    EXPECT_FALSE(sound("Booster").isPlaying());
}

// ---------------------------------------------------------------- lights and rear view

TEST_F(CarTest, HeadlightsFollowTheModesZone) {
    struct Case {
        // Racing is checked before replay and replay before defence; with none set, level counts.
        // The lights come on from 7: level 6 stays dark and 7 lights up. Most dark rows put 9 in
        // the fields that must be ignored, so reading the wrong one would show.
        bool racing, replay, defence;
        int level, racingLevel, replayLevel, wave;
        bool on;
    } cases[] = {
        {false, false, false, 6, 9, 9, 9, false}, {false, false, false, 7, 0, 0, 0, true},
        {true, false, false, 0, 7, 0, 0, true},   {true, true, false, 9, 6, 9, 9, false},
        {false, true, false, 0, 0, 8, 0, true},   {false, true, true, 9, 9, 3, 9, false},
        {false, false, true, 0, 0, 0, 7, true},
    };
    Player& p = start(0);
    for (const Case& c : cases) {
        gm->racingMode = c.racing;
        gm->replayMode = c.replay;
        gm->defenceMode = c.defence;
        gm->level = c.level;
        gm->racingLevel = c.racingLevel;
        gm->replayLevel = c.replayLevel;
        gm->wave = c.wave;
        // One car serves all rows, so the call must also switch lights off: the fourth row expects
        // dark right after the third lit them.
        p.LightOn();
        EXPECT_EQ(shown("Cars/Car0/Lights"), c.on) << c.level << c.racingLevel << c.replayLevel << c.wave;
    }
}

TEST_F(CarTest, RearViewShowsOnlyInRacingWithTheSwitchOn) {
    struct Case {
        bool racing;
        int rear;
        bool shown;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const Case& c : cases) {
        gm->racingMode = c.racing;
        gm->isRearViewCamera = c.rear;
        // The rear view is decided when the car is enabled, so each row starts the car again after
        // changing the mode and the switch.
        start(0);
        EXPECT_EQ(shown("Cars/Car0/RearCam"), c.shown);
    }
}

TEST_F(CarTest, EnabledCarBecomesTheActivePlayerAndItsTrailsStartOver) {
    // Switched on beforehand, so the checks below fail unless enabling the car really turns these
    // trails off.
    trail(0, "DriftL").emitting = true;
    trail(0, "ZombieTrail").emitting = true;
    Player& p = start(0);
    EXPECT_EQ(gm->GetActivePlayer(), &p);
    EXPECT_FALSE(trail(0, "DriftL").emitting);
    EXPECT_FALSE(trail(0, "ZombieTrail").emitting);
    EXPECT_FALSE(trail(0, "BoostTrail").emitting);
    EXPECT_TRUE(trail(0, "Smoke").emitting);
    EXPECT_TRUE(p.driftTrailMode);
    Player& q = start(1);
    EXPECT_EQ(gm->GetActivePlayer(), &q);
    EXPECT_FALSE(obj("Cars/Car0")->activeSelf());
}

}  // namespace
}  // namespace cartest
