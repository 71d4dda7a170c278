/*
 * Drives the player's car: input, movement, drifting, booster, flipping over and running into
 * zombies. update turns buttons, keys and axes into inputVec, and fixedUpdate turns inputVec into
 * currentForce (the signed speed) and moves the rigid body by it. Enabling the car loads its
 * stats, stops it and puts it at the start. The GameManager's isLive flag gates both steps:
 * zeroMovement clears it and ResetCarPosition sets it, so they are called in that order. Booster
 * and zombie effects run as timed routines beside the two steps.
 */
#include "Code/car/Player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "Code/car/CarLinks.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/Item.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Culture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace {
const auto reg = ComponentType<Player>("Player")
                     .field("inputVec", &Player::inputVec)
                     .field("movePower", &Player::movePower)
                     .field("boostPower", &Player::boostPower)
                     .field("accelerationRate", &Player::accelerationRate)
                     .field("turnSpeed", &Player::turnSpeed)
                     .field("decelerationRate", &Player::decelerationRate)
                     .field("accelerationRateOld", &Player::accelerationRateOld)
                     .field("movePowerOld", &Player::movePowerOld)
                     .field("deceleration", &Player::deceleration)
                     .field("isGround", &Player::isGround)
                     .field("sounder", &Player::sounder)
                     .field("currentForce", &Player::currentForce)
                     .field("moveDirection", &Player::moveDirection)
                     .field("isChangingDirection", &Player::isChangingDirection)
                     .field("hasPlayedBreakSound", &Player::hasPlayedBreakSound)
                     .field("isDrifting", &Player::isDrifting)
                     .field("isFlipped", &Player::isFlipped)
                     .field("isBoosting", &Player::isBoosting)
                     .field("isEnginePlaying", &Player::isEnginePlaying)
                     .field("isDriveSoundPlaying", &Player::isDriveSoundPlaying)
                     .field("buttonLeft", &Player::buttonLeft)
                     .field("buttonRight", &Player::buttonRight)
                     .field("buttonForward", &Player::buttonForward)
                     .field("buttonBackward", &Player::buttonBackward)
                     .field("lightOn", &Player::lightOn)
                     .field("isMovingLeft", &Player::isMovingLeft)
                     .field("isMovingRight", &Player::isMovingRight)
                     .field("isMovingForward", &Player::isMovingForward)
                     .field("isMovingBackward", &Player::isMovingBackward)
                     .field("driftTrailMode", &Player::driftTrailMode)
                     .field("leftFrontWheel", &Player::leftFrontWheel)
                     .field("rightFrontWheel", &Player::rightFrontWheel)
                     .field("maxSteerAngle", &Player::maxSteerAngle)
                     .field("maxTiltAngle", &Player::maxTiltAngle)
                     .field("flipTimer", &Player::flipTimer)
                     .field("carBody", &Player::carBody)
                     .field("maxBodyTiltAngle", &Player::maxBodyTiltAngle)
                     .field("movePowerStages", &Player::movePowerStages)
                     .field("boostPowerStages", &Player::boostPowerStages)
                     .field("accelerationStages", &Player::accelerationStages)
                     .field("decelerationRateStages", &Player::decelerationRateStages)
                     .field("turnSpeedStages", &Player::turnSpeedStages)
                     .field("driftTrails", &Player::driftTrails)
                     .field("zombieTrails", &Player::zombieTrails)
                     .field("boosterTrails", &Player::boosterTrails)
                     .field("smokeTrails", &Player::smokeTrails)
                     .field("bloodPrefab", &Player::bloodPrefab)
                     .field("boosterButton", &Player::boosterButton)
                     .field("boosterGauge", &Player::boosterGauge)
                     .field("boostDuration", &Player::boostDuration)
                     .field("boostGauge", &Player::boostGauge)
                     .field("driftBoostChargeRate", &Player::driftBoostChargeRate)
                     .field("canControl", &Player::canControl)
                     .field("RearVieCamera", &Player::RearVieCamera)
                     .method("zeroMovement", &Player::zeroMovement)
                     .method("ResetCarPosition", &Player::ResetCarPosition)
                     .method("OnBoosterButtonClicked", &Player::OnBoosterButtonClicked);

constexpr float kFlipResetSeconds = 3.0f;
constexpr float kReversalDone = 0.01f;
constexpr float kInputEpsilon = 0.00001f;
constexpr float kGroundRayLift = 0.5f;
constexpr float kGroundRayLength = 1.0f;
constexpr float kZombieTrailSeconds = 1.0f;
constexpr float kZombieReturnSeconds = 3.0f;
constexpr float kFullGauge = 100.0f;
const Vec3 kStartPosition{0, 1, 0};

// Looks at the object's own active flag, not at its parents'.
bool Shown(const Ref<GameObject>& obj) {
    GameObject* g = obj.get();
    return g && g->activeSelf();
}

void Play(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Play();
}

void Stop(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->Stop();
}

bool Playing(const Ref<AudioSource>& source) {
    AudioSource* s = source.get();
    return s && s->isPlaying();
}

void SetGauge(const Ref<Slider>& gauge, float value) {
    if (Slider* s = gauge.get()) s->setValue(value);
}

GameObject* ObjectOf(const Ref<Button>& button) {
    Button* b = button.get();
    return b ? &b->gameObject() : nullptr;
}

std::string GeneralFloat(float value) { return Culture::current().formatFloat(value); }
}  // namespace

// --- creation and enable ---

void Player::awake() {
    // Set for the whole physics world, not just for this car.
    Physics::setGravity({0, -20, 0});
    rigid = getComponent<Rigidbody>();
    // Bound in awake, not in onEnable, so that showing the car again does not add the listeners a
    // second time.
    AddButtonListeners();
}

void Player::onEnable() {
    GameManager* gm = GameManager::Instance.get();
    // A pointer-up lost while the controls were hidden must not leave a button held.
    isMovingLeft = isMovingRight = isMovingForward = isMovingBackward = false;
    // The rear camera needs both the race mode and the setting at 1; without a GameManager it is
    // turned off.
    if (Camera* rear = RearVieCamera.get())
        rear->gameObject().setActive(gm && gm->racingMode && gm->isRearViewCamera == 1);
    if (gm) gm->SetActivePlayer(this);
    LoadUpgradeData();
    // Before ResetCarPosition on purpose: this clears isLive and the reset sets it again. Swapped,
    // the car would stay frozen after being enabled.
    zeroMovement();
    ResetCarPosition();
    SetTrailsEmitting(driftTrails, false);
    SetTrailsEmitting(zombieTrails, false);
    SetTrailsEmitting(boosterTrails, false);
    SetTrailsEmitting(smokeTrails, true);
    boosterReset();
    BindBoosterButton();
}

void Player::AddButtonListeners() {
    Ref<Player> self = this;
    // Builds a listener that writes one value into one of the isMoving flags, named by a member
    // pointer, so eight bindings share one lambda.
    auto setter = [self](bool Player::*flag, bool value) {
        return [self, flag, value] {
            if (Player* me = self.get()) me->*flag = value;
        };
    };
    AddEventTrigger(buttonLeft, PointerEvent::Down, setter(&Player::isMovingLeft, true));
    AddEventTrigger(buttonLeft, PointerEvent::Up, setter(&Player::isMovingLeft, false));
    AddEventTrigger(buttonRight, PointerEvent::Down, setter(&Player::isMovingRight, true));
    AddEventTrigger(buttonRight, PointerEvent::Up, setter(&Player::isMovingRight, false));
    AddEventTrigger(buttonForward, PointerEvent::Down, setter(&Player::isMovingForward, true));
    AddEventTrigger(buttonForward, PointerEvent::Up, setter(&Player::isMovingForward, false));
    AddEventTrigger(buttonBackward, PointerEvent::Down, setter(&Player::isMovingBackward, true));
    AddEventTrigger(buttonBackward, PointerEvent::Up, setter(&Player::isMovingBackward, false));
}

void Player::AddEventTrigger(const Ref<GameObject>& button, PointerEvent event, std::function<void()> action) {
    GameObject* obj = button.get();
    if (!obj) return;
    EventTrigger* trigger = obj->getComponent<EventTrigger>();
    // One EventTrigger per button serves both events; a new one is added just when the button has
    // none.
    if (!trigger) trigger = obj->addComponent<EventTrigger>();
    if (event == PointerEvent::Down) trigger->addPointerDown(std::move(action));
    else trigger->addPointerUp(std::move(action));
}

void Player::BindBoosterButton() {
    Button* button = boosterButton.get();
    // onEnable runs each time the car is shown, so a button already bound is skipped. Otherwise
    // one click would call the booster once per showing.
    if (!button || (boosterListener_ != 0 && boundBooster_ == button)) return;
    Ref<Player> self = this;
    // Several cars share the one booster button: only the car that runs takes the click.
    boosterListener_ = button->onClick.addListener([self] {
        Player* me = self.get();
        if (me && me->isActiveAndEnabled()) me->OnBoosterButtonClicked();
    });
    boundBooster_ = button;
}

// --- stats ---

void Player::LoadUpgradeData() {
    GameManager* gm = GameManager::Instance.get();
    // Tuning levels are stored per car under its index; a level not stored counts as 0.
    const int n = gm ? gm->SelCar : 0;
    const int speedLevel = PlayerPrefs::GetInt(fmt::format("Car{0}_SpeedLevel", n), 0);
    const int boosterLevel = PlayerPrefs::GetInt(fmt::format("Car{0}_BoosterLevel", n), 0);
    const int engineLevel = PlayerPrefs::GetInt(fmt::format("Car{0}_EngineLevel", n), 0);
    const int brakeLevel = PlayerPrefs::GetInt(fmt::format("Car{0}_BrakeLevel", n), 0);
    const int steeringLevel = PlayerPrefs::GetInt(fmt::format("Car{0}_SteeringLevel", n), 0);
    const float buffSpeed = ReadBuff("buffSpeed");
    const float buffBoost = ReadBuff("buffBoost");
    const float buffEngine = ReadBuff("buffEngine");
    const float buffBrake = ReadBuff("buffBrake");
    const float buffSteering = ReadBuff("buffSteering");
    Log::info(fmt::format("Buff Values - Speed:{0}, Boost:{1}, Engine:{2}, Brake:{3}, Steering:{4}",
                          GeneralFloat(buffSpeed), GeneralFloat(buffBoost), GeneralFloat(buffEngine),
                          GeneralFloat(buffBrake), GeneralFloat(buffSteering)));
    // Each stat is the driver's buff plus the table entry for the tuning level, for example a buff
    // of 2 and a table value of 20 give 22.
    movePower = buffSpeed + StatAt(movePowerStages, "movePowerStages", speedLevel);
    boostPower = buffBoost + StatAt(boostPowerStages, "boostPowerStages", boosterLevel);
    accelerationRate = buffEngine + StatAt(accelerationStages, "accelerationStages", engineLevel);
    decelerationRate = buffBrake + StatAt(decelerationRateStages, "decelerationRateStages", brakeLevel);
    turnSpeed = buffSteering + StatAt(turnSpeedStages, "turnSpeedStages", steeringLevel);
    // The two Old values are what the end of a boost restores, since HandleBoost overwrites the
    // live ones. They must be copied after the buffs are added.
    accelerationRateOld = accelerationRate;
    movePowerOld = movePower;
    // deceleration slows the car when no throttle is given. A reversal multiplies it by
    // decelerationRate, so there the stat counts squared.
    deceleration = decelerationRate;
}

// A driver's buff only ever adds to a stat: a stored value that is not a
// finite number, or is below 0, would stall the car or send it backwards, so
// it counts as no buff.
float Player::ReadBuff(const char* key) const {
    const float value = PlayerPrefs::GetFloat(key, 0);
    if (std::isfinite(value) && value >= 0) return value;
    Log::warning(fmt::format("Player '{}': saved \"{}\" of {} is not a buff (a number of at least 0); using 0",
                             gameObject().name, key, value));
    return 0;
}

// The table's entry for a tuning level; a level the table does not cover is
// taken as the nearest level it has.
float Player::StatAt(const std::vector<float>& table, const char* tableName, int level) const {
    if (table.empty()) {
        Log::warning(fmt::format("Player '{}': {} is empty; the stat is 0", gameObject().name, tableName));
        return 0;
    }
    const int last = static_cast<int>(table.size()) - 1;
    // With five entries, level 7 uses entry 4 and level -1 uses entry 0.
    const int used = std::clamp(level, 0, last);
    if (used != level)
        Log::warning(fmt::format("Player '{}': tuning level {} is outside {} (levels 0..{}); using level {}",
                                 gameObject().name, level, tableName, last, used));
    return table[static_cast<size_t>(used)];
}

// --- the input step ---

void Player::update() {
    if (GameManager* gm = GameManager::Instance.get()) InputStep(*gm);
}

void Player::InputStep(GameManager& gm) {
    // Sees the inputVec of the previous frame, as the new one is built further down. Standing
    // before the isLive and canControl checks, it also silences the drive sound after a reset,
    // which zeroes inputVec and takes control away.
    if (inputVec.z != 0) {
        if (gm.efSound == 1) HandleDriveSound();
    } else if (isDriveSoundPlaying) {
        StopDriveSound();
    }
    if (!gm.isLive || !canControl) return;
    if (!IsCarUpright()) {
        // The timer restarts just on the frame the car tips over. Righting it clears isFlipped, so
        // a later flip counts from 0 again.
        if (!isFlipped) {
            isFlipped = true;
            flipTimer = 0;
        }
        // No throttle or steering is passed on while the car lies over.
        inputVec = Vec3::zero();
        return;
    }
    isFlipped = false;
    inputVec = Vec3::zero();

    // Forward wins when both buttons are held, as left does below.
    if (isMovingForward) inputVec.z = 1;
    else if (isMovingBackward) inputVec.z = -1;
    // A throttle press is what starts the run: it hides the start panel and, outside race and
    // defence, starts the countdown.
    if (isMovingForward || isMovingBackward) startCheck();

    if (isMovingLeft || Input::GetKey(KeyCode::A)) inputVec.x = -1;
    else if (isMovingRight || Input::GetKey(KeyCode::D)) inputVec.x = 1;
    else inputVec.x = Input::GetAxis("Horizontal");

    // Added to the button's value, so button and key together give 2 for now; the normalising
    // below takes care of that.
    inputVec.z += Input::GetAxis("Vertical");
    if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::S)) startCheck();

    const float length = inputVec.magnitude();
    // Scaled to length 1: full throttle with full steering becomes about 0.707 each, and a lone
    // steering axis of 0.2 becomes 1. The epsilon avoids dividing by zero.
    inputVec = length > kInputEpsilon ? inputVec / length : Vec3::zero();
    SteerFrontWheels(inputVec.x);

    if (isDrifting) {
        // Drifting fills the gauge up to 100; at a charge rate of 20 that takes five seconds. The
        // slider gets the same value as 0 to 1.
        boostGauge = std::clamp(boostGauge + driftBoostChargeRate * Time::deltaTime(), 0.0f, kFullGauge);
        SetGauge(boosterGauge, boostGauge / kFullGauge);
        GameObject* button = ObjectOf(boosterButton);
        // The button appears once the gauge is full and is hidden again when the boost starts.
        if (boostGauge >= kFullGauge && button && !button->activeSelf()) button->setActive(true);
    }
    // Repeated every frame of a boost, which holds the speed at boostPower.
    if (isBoosting) HandleBoost();
    if (Input::GetKeyDown(KeyCode::Space)) OnBoosterButtonClicked();
}

bool Player::IsCarUpright() const {
    // Compares the car's up axis with the world's, so heading does not matter, just pitch and
    // roll.
    return Vec3::Angle(transform().up(), Vec3::up()) <= maxTiltAngle;
}

void Player::SteerFrontWheels(float steering) {
    // Steering 0.5 with a maxSteerAngle of 30 turns both wheels by 15 degrees; negative steering
    // turns them the other way.
    const Quaternion yaw = Quaternion::Euler(0, maxSteerAngle * steering, 0);
    if (Transform* wheel = leftFrontWheel.get()) wheel->setLocalRotation(yaw);
    if (Transform* wheel = rightFrontWheel.get()) wheel->setLocalRotation(yaw);
}

// Runs on every frame with throttle, hence the Shown tests before a panel is hidden.
void Player::startCheck() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gm->racingMode) {
        if (Shown(gm->racePanel)) SetShown(gm->racePanel, false);
    } else if (gm->defenceMode) {
        CarLinks::HideDefencePopup(*gm);
    } else {
        if (CountdownTimer* timer = gm->countdownTimer.get()) timer->StartCountdown();
        if (Shown(gm->nextPanel)) SetShown(gm->nextPanel, false);
    }
}

// --- drive and idle sounds ---

void Player::HandleDriveSound() {
    // Called each frame while there is throttle; the flag lets the sounds start once and not
    // restart.
    if (isDriveSoundPlaying) return;
    Sounder* s = sounder.get();
    if (isEnginePlaying) {
        if (s) Stop(s->Enging);
        isEnginePlaying = false;
    }
    if (s) {
        Play(s->Drive);
        Play(s->Accel);
    }
    // Set even without a Sounder, so the idle and drive states still alternate properly.
    isDriveSoundPlaying = true;
    hasPlayedBreakSound = false;
}

void Player::StopDriveSound() {
    if (!isDriveSoundPlaying) return;
    Sounder* s = sounder.get();
    if (s) Stop(s->Drive);
    // Goes through PlayEffect, which is given the GameManager, while the drive sound is stopped
    // directly.
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, sounder, &Sounder::Enging);
    isEnginePlaying = true;
    isDriveSoundPlaying = false;
}

// --- booster ---

void Player::OnBoosterButtonClicked() {
    // The Space key arrives here as well, so the full gauge is checked here and not just by hiding
    // the button.
    if (boostGauge < kFullGauge) return;
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, sounder, &Sounder::Booster);
    // From the next input step on, HandleBoost runs until EndBoostAfterDuration clears this.
    isBoosting = true;
    boostGauge = 0;
    SetGauge(boosterGauge, 0);
    if (GameObject* button = ObjectOf(boosterButton)) button->setActive(false);
    SetTrailsEmitting(boosterTrails, true);
}

void Player::boosterReset() {
    driftTrailMode = true;
    isBoosting = false;
    SetGauge(boosterGauge, 0);
    if (GameObject* button = ObjectOf(boosterButton)) button->setActive(false);
    SetTrailsEmitting(boosterTrails, false);
}

void Player::HandleBoost() {
    currentForce = boostPower;
    // The limit has to rise with the speed, or HandleMovement would clamp currentForce back to the
    // normal movePower. A car whose normal value is already higher keeps it.
    if (movePower < boostPower) movePower = boostPower;
    if (accelerationRate < boostPower) accelerationRate = boostPower;
    SetTrailsEmitting(boosterTrails, true);
    // HandleBoost comes every frame, and the handle keeps a second end timer from starting while
    // one runs.
    if (!boostEndRoutine_.isRunning()) boostEndRoutine_ = startRoutine(EndBoostAfterDuration());
}

// The handle reads as ended however the routine stops (also when the car is
// hidden in the middle), so the next boost always gets its own end.
Routine Player::EndBoostAfterDuration() {
    co_await WaitForSeconds(boostDuration);
    // With the old limit back, the clamp in HandleMovement cuts the speed to movePowerOld at the
    // next step on the ground.
    movePower = movePowerOld;
    accelerationRate = accelerationRateOld;
    isBoosting = false;
    // Moves the speed part of the way to the normal limit; it uses the accelerationRate restored
    // just above, not the boosted one.
    currentForce += (movePowerOld - currentForce) * Mathf::Clamp01(Time::deltaTime() * accelerationRate);
    // The speed boost is over here, but the trails stay on for the same time again.
    co_await WaitForSeconds(boostDuration);
    SetTrailsEmitting(boosterTrails, false);
}

void Player::SetTrailsEmitting(const std::vector<Ref<TrailRenderer>>& trails, bool on) {
    for (const Ref<TrailRenderer>& trail : trails)
        if (TrailRenderer* t = trail.get()) t->emitting = on;
}

void Player::LightOn() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SetShown(lightOn, gm->modeZone() > 6);
}

// --- the physics step ---

void Player::fixedUpdate() {
    if (GameManager* gm = GameManager::Instance.get()) PhysicsStep(*gm);
}

void Player::PhysicsStep(GameManager& gm) {
    // After zeroMovement the car takes no steps until ResetCarPosition makes it live again.
    if (!gm.isLive) return;
    const float dt = Time::deltaTime();
    if (isFlipped) {
        FlippedStep(gm, dt);
        return;
    }
    // Uses the ground state left by the last step's ray or by collision callbacks since then;
    // CheckGround at the end prepares it for the next step.
    if (isGround) {
        HandleMovement();
    } else {
        // Turns off just the trails. isDrifting may stay set, and onCollisionStay lights the
        // trails again on landing.
        if (isDrifting) EndDrift();
        Coast(dt);
    }
    HandleDriftAndBrake();
    CheckGround();
}

// Lets a tipped car slide on, without throttle or steering, and counts physics time. After three
// seconds it reports a hit and stops the car; defence then shows the crash popup, while the other
// modes put the car back at the start.
void Player::FlippedStep(GameManager& gm, float dt) {
    Coast(dt);
    if (!gm.racingMode)
        if (CountdownTimer* timer = gm.countdownTimer.get()) timer->StopCountdown();
    flipTimer += dt;
    if (flipTimer < kFlipResetSeconds) return;
    gm.Hit();
    // Clears isLive, so in defence this branch does not repeat every step while the popup is open.
    // It must precede the reset, which sets isLive again.
    zeroMovement();
    if (gm.defenceMode) CarLinks::ShowCrashPopup(gm);
    else ResetCarPosition();
}

// Carries on at the current speed along the last driven direction; there is no slowing here, so a
// jump keeps its pace.
void Player::Coast(float dt) {
    Rigidbody* body = rigid.get();
    if (currentForce != 0 && body) body->movePosition(body->position() + moveDirection * currentForce * dt);
}

void Player::HandleMovement() {
    const float dt = Time::deltaTime();
    const float x = inputVec.x;
    const float z = inputVec.z;
    float v = currentForce;
    // Steering is mirrored in reverse: at v = -5 and x = 1 the car turns with s = -1. The sign is
    // read before this step changes v.
    const float s = v < 0 ? -x : x;
    Rigidbody* body = rigid.get();

    if (z != 0) {
        const float d = Mathf::Sign(z);
        // Throttle against the motion brakes first. MoveTowards stops at 0, so the car cannot jump
        // past it into the other direction.
        if (v != 0 && Mathf::Sign(v) != d) {
            isChangingDirection = true;
            // LoadUpgradeData gives both factors the same value, so at 5 the car loses 25 units of
            // speed per second, against 5 when it just rolls.
            v = Mathf::MoveTowards(v, 0, decelerationRate * deceleration * dt);
            // Close enough to standstill: the reversal ends with a first small push in the new
            // direction.
            if (std::fabs(v) < kReversalDone) {
                isChangingDirection = false;
                v = d * accelerationRate * dt;
            }
        } else if (v != 0) {
            isChangingDirection = false;
            // Twice on purpose: a car already moving gains two increments per step
            // (one from rest). The stat tables are tuned to it; do not merge them.
            v += z * accelerationRate * dt;
            v += z * accelerationRate * dt;
        } else if (isChangingDirection) {
            isChangingDirection = false;
            v = d * accelerationRate * dt;
        } else {
            // From rest, rate 10 with z = 1 and a 0.02 s step gives 0.2; the next step adds 0.4,
            // as the moving case adds twice.
            v = z * accelerationRate * dt;
        }
        // The travel direction follows the nose just while there is throttle. Steering without
        // throttle still turns the body, so the car slides along its old line, which is the drift.
        moveDirection = body ? body->rotation() * Vec3::forward() : transform().forward();
    } else if (v != 0) {
        // Without throttle the car rolls out to exactly 0, which the tests for v == 0 rely on.
        v = Mathf::MoveTowards(v, 0, deceleration * dt);
    }
    // The same limit holds forwards and in reverse. During a boost movePower is at least
    // boostPower.
    v = Mathf::Clamp(v, -movePower, movePower);
    currentForce = v;
    if (body) body->movePosition(body->position() + moveDirection * v * dt);
    // A standing car does not turn on the spot; its body just levels out.
    if (v == 0) {
        ResetCarBodyTilt();
        return;
    }
    // The turn depends on steering and turnSpeed, not on the car's speed: 100 with s = 1 and a
    // 0.02 s step gives 2 degrees.
    if (body) body->moveRotation(body->rotation() * Quaternion::AngleAxis(s * turnSpeed * dt, Vec3::up()));
    TiltCarBody(s);
}

void Player::TiltCarBody(float steering) {
    Transform* body = carBody.get();
    if (!body) return;
    // Rolls the visible body about its long axis; the rigid body and its movement are not
    // affected.
    const Quaternion target = Quaternion::AngleAxis(maxBodyTiltAngle * steering, Vec3::forward());
    body->setLocalRotation(
        Quaternion::Slerp(body->localRotation(), target, Mathf::Clamp01(Time::deltaTime() * turnSpeed)));
}

void Player::ResetCarBodyTilt() {
    Transform* body = carBody.get();
    if (!body) return;
    // Eases back to level at the same rate as the tilt builds up.
    body->setLocalRotation(Quaternion::Slerp(body->localRotation(), Quaternion::identity(),
                                             Mathf::Clamp01(Time::deltaTime() * turnSpeed)));
}

void Player::HandleDriftAndBrake() {
    const float v = currentForce;
    const float x = inputVec.x;
    const float z = inputVec.z;
    // Throttle against the current motion: v = 8 with z = -1 brakes, v = -8 with z = -1 is plain
    // reversing.
    const bool braking = z != 0 && v != 0 && Mathf::Sign(v) != Mathf::Sign(z);
    const bool steerOnly = x != 0 && z == 0;
    const bool drifting = braking || steerOnly;
    // A drift needs speed and ground to begin. It ends when the car stops or neither condition
    // holds any more, but leaving the ground does not end it here.
    if (drifting && v != 0 && !isDrifting && isGround) {
        isDrifting = true;
        StartDrift();
    } else if (isDrifting && (v == 0 || !drifting)) {
        isDrifting = false;
        EndDrift();
    }
    Sounder* s = sounder.get();
    // One brake sound per drift: the flag blocks repeats until the car neither brakes nor steers,
    // or until the drive sound starts anew.
    if (drifting && !(s && Playing(s->Break)) && !hasPlayedBreakSound) {
        if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, sounder, &Sounder::Break);
        hasPlayedBreakSound = true;
    } else if (!braking && x == 0) {
        hasPlayedBreakSound = false;
    }
}

void Player::StartDrift() {
    // While the zombie trails are shown driftTrailMode is false, so drift trails are not switched
    // on over them.
    if (isGround && driftTrailMode) SetTrailsEmitting(driftTrails, true);
}

void Player::EndDrift() { SetTrailsEmitting(driftTrails, false); }

void Player::CheckGround() {
    RayOptions options;
    // The ray starts within the car's own space, so without this it could hit the car and report
    // ground in mid-air.
    options.ignoreBody = rigid.get();
    isGround = Physics::Raycast(transform().position() + Vec3(0, kGroundRayLift, 0), Vec3::down(),
                                kGroundRayLength, Physics::DefaultRaycastLayers, options);
}

void Player::onCollisionStay(const Collision&) {
    // Contact counts as ground without looking at what was touched; the ray in CheckGround
    // replaces the value at the end of the next physics step.
    isGround = true;
    if (!isDrifting || driftTrails.empty()) return;
    TrailRenderer* first = driftTrails.front().get();
    // The first trail stands for all of them, since SetTrailsEmitting switches the whole list
    // together.
    if (first && !first->emitting) StartDrift();
}

void Player::onCollisionExit(const Collision&) {
    // Holds until the next ray, which sets it back if there is still ground below.
    isGround = false;
    if (isDrifting) EndDrift();
}

// --- stop, reset and pickups ---

void Player::zeroMovement() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        // Stops both the input and the physics step; a caller that wants the car to drive on has
        // to follow with ResetCarPosition.
        gm->isLive = false;
        if (Sounder* s = gm->sounder.get()) s->CarSoundStop();
    }
    if (Rigidbody* body = rigid.get()) {
        // currentForce is the script's own speed, so the speeds the physics engine holds have to
        // be cleared separately.
        body->setVelocity(Vec3::zero());
        body->setAngularVelocity(Vec3::zero());
    }
    currentForce = 0;
    moveDirection = Vec3::zero();
}

// Puts the car at the start and rearms everything a run uses up: flags, countdown, items, booster
// and start panel. The parts that need the GameManager are skipped without one.
void Player::ResetCarPosition() {
    transform().setPositionAndRotation(kStartPosition, Quaternion::identity());
    GameManager* gm = GameManager::Instance.get();
    if (gm) {
        gm->isFinish = false;
        gm->isLive = true;
        gm->hitMode = false;
        if (Button* pause = gm->pauseButton.get()) pause->interactable = true;
    }
    isFlipped = false;
    // The reset leaves the car live but without control, and InputStep returns early until
    // canControl is set.
    canControl = false;
    currentForce = 0;
    inputVec = Vec3::zero();
    if (gm && !gm->racingMode)
        if (CountdownTimer* timer = gm->countdownTimer.get()) timer->ResetCountdown();
    ActivateAllItems();
    boosterReset();
    LightOn();
    if (!gm) return;
    if (gm->racingMode) {
        // startCheck hides this panel again at the first throttle, as it does the next panel of
        // the stage mode.
        SetShown(gm->racePanel, true);
        CarLinks::ResetRaceCars();
    } else if (!gm->defenceMode) {
        SetShown(gm->nextPanel, true);
    }
}

void Player::ActivateAllItems() {
    // The search has to cover inactive objects, since hidden items are the ones to bring back.
    for (Item* item : World::current().findObjectsOfType<Item>(true))
        if (!item->gameObject().activeInHierarchy()) item->gameObject().setActive(true);
}

// --- zombie hits ---

void Player::onTriggerEnter(Collider& other) {
    // A standing car runs nothing over, even if a zombie walks into its trigger.
    if (currentForce == 0 || !other.CompareTag("zombie")) return;
    GameObject& zombie = other.gameObject();
    // A zombie already run over in this step (a second collider of it, or of the car) counts once.
    if (!zombie.activeInHierarchy()) return;
    if (GameManager* gm = GameManager::Instance.get()) HitZombie(zombie, *gm);
}

void Player::HitZombie(GameObject& zombie, GameManager& gm) {
    // Keeps just the heading, so the blood effect stays level however the zombie is tilted.
    const float yaw = zombie.transform().eulerAngles().y;
    if (bloodPrefab) instantiate(bloodPrefab, zombie.transform().position(), Quaternion::Euler(0, yaw, 0));
    startRoutine(ZombieTrail());
    Sounder::PlayEffect(gm, sounder, &Sounder::zombieKill);
    // Hidden at once, not after a delay: this is what makes the active check in onTriggerEnter
    // drop a second collider.
    zombie.setActive(false);
    if (gm.defenceMode) {
        startRoutine(DefenceRecount());
        // In defence the zombie's parent object is removed whole, and kills are not added up but
        // found by recounting.
        if (GameObject* spawned = zombie.parent()) destroy(spawned);
    } else {
        gm.killZombieNum += 1;
    }
    // Started in defence too, where ZombieReturn leaves the zombie hidden.
    startRoutine(ZombieReturn(Ref<GameObject>(zombie)));
}

// Shows the zombie trails for one second and blocks new drift trails meanwhile; drift trails
// already on are not switched off.
Routine Player::ZombieTrail() {
    driftTrailMode = false;
    SetTrailsEmitting(zombieTrails, true);
    co_await WaitForSeconds(kZombieTrailSeconds);
    SetTrailsEmitting(zombieTrails, false);
    driftTrailMode = true;
}

Routine Player::DefenceRecount() {
    // Waits a frame so that the count is taken after HitZombie has hidden the zombie and asked for
    // its parent's removal.
    co_await NextFrame{};
    if (GameManager* gm = GameManager::Instance.get()) CarLinks::RecountDefenceZombies(*gm);
}

Routine Player::ZombieReturn(Ref<GameObject> zombie) {
    co_await WaitForSeconds(kZombieReturnSeconds);
    GameManager* gm = GameManager::Instance.get();
    GameObject* z = zombie.get();
    // Tested after the wait, because the zombie may be gone or the mode changed within the three
    // seconds.
    if (z && !(gm && gm->defenceMode)) z->setActive(true);
}
