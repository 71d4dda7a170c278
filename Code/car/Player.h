// The player's car. Every drivable car model carries one; only the active car
// runs, and the car enabled last is the game manager's active player.
//
// Each frame the car reads its four on-screen buttons, the A/D/W/S and Space
// keys and the two input axes into inputVec, fills the boost gauge while it
// drifts and runs the boost. Each physics step it moves its dynamic body with
// the arcade speed model (movePosition/moveRotation; gravity and contacts still
// act), drifts, and puts itself back at the start after three seconds tipped
// over. It runs over zombie-tagged triggers.
//
// Other code drives it through canControl, zeroMovement and ResetCarPosition.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Sounder;
class Rigidbody;
class Button;
class Slider;
class Camera;
class TrailRenderer;
class Prefab;
class GameManager;

class Player : public Component {
public:
    // This frame's input: x steering (-1 left .. +1 right), z throttle (+ forward).
    Vec3 inputVec;
    float movePower = 0;         // top speed
    float boostPower = 0;        // speed forced on the car while boosting
    float accelerationRate = 0;  // speed gained per second of throttle
    float turnSpeed = 0;         // yaw in degrees per second at full steering
    float decelerationRate = 0;  // brake multiplier against the motion
    float accelerationRateOld = 0;
    float movePowerOld = 0;
    float deceleration = 0;  // coasting loss per second; copy of decelerationRate
    bool isGround = false;
    Ref<Sounder> sounder;
    Ref<Rigidbody> rigid;
    float currentForce = 0;  // signed speed along moveDirection
    Vec3 moveDirection;
    bool isChangingDirection = false;
    bool hasPlayedBreakSound = false;
    bool isDrifting = false;
    bool isFlipped = false;
    bool isBoosting = false;
    bool isEnginePlaying = true;
    bool isDriveSoundPlaying = false;
    // The four driving buttons: any UI object; the car adds its entries to the
    // object's EventTrigger (adding one when there is none).
    Ref<GameObject> buttonLeft;
    Ref<GameObject> buttonRight;
    Ref<GameObject> buttonForward;
    Ref<GameObject> buttonBackward;
    Ref<GameObject> lightOn;
    bool isMovingLeft = false;
    bool isMovingRight = false;
    bool isMovingForward = false;
    bool isMovingBackward = false;
    bool driftTrailMode = false;
    Ref<Transform> leftFrontWheel;
    Ref<Transform> rightFrontWheel;
    float maxSteerAngle = 30;
    float maxTiltAngle = 65;
    float flipTimer = 0;
    Ref<Transform> carBody;
    float maxBodyTiltAngle = 10;
    // Base stat by tuning level 0..9.
    std::vector<float> movePowerStages;
    std::vector<float> boostPowerStages;
    std::vector<float> accelerationStages;
    std::vector<float> decelerationRateStages;
    std::vector<float> turnSpeedStages;
    std::vector<Ref<TrailRenderer>> driftTrails;
    std::vector<Ref<TrailRenderer>> zombieTrails;
    std::vector<Ref<TrailRenderer>> boosterTrails;
    std::vector<Ref<TrailRenderer>> smokeTrails;
    std::shared_ptr<Prefab> bloodPrefab;
    Ref<Button> boosterButton;
    Ref<Slider> boosterGauge;
    float boostDuration = 0.8f;
    float boostGauge = 0;
    float driftBoostChargeRate = 60;
    bool canControl = false;
    Ref<Camera> RearVieCamera;

    void awake() override;
    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionStay(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

    // --- used by the rest of the game ---
    // Stops the car dead and ends the live run state.
    void zeroMovement();
    // Back to the start, live again without control, with the mode's pre-run panel.
    void ResetCarPosition();
    // Shows every time pickup again.
    void ActivateAllItems();
    // Starts a boost when the gauge is full (the booster button and the Space key).
    void OnBoosterButtonClicked();
    // Clears the boost state and hides the booster button; the gauge's charge stays.
    void boosterReset();
    // Headlights on from the eighth zone (or wave) of the mode.
    void LightOn();

    // --- the car's own steps, public for the tests ---
    void LoadUpgradeData();
    void startCheck();
    bool IsCarUpright() const;
    void SteerFrontWheels(float steering);
    void HandleDriveSound();
    void StopDriveSound();
    void HandleMovement();
    void HandleDriftAndBrake();
    void StartDrift();
    void EndDrift();
    void CheckGround();
    void TiltCarBody(float steering);
    void ResetCarBodyTilt();
    void HandleBoost();
    static void SetTrailsEmitting(const std::vector<Ref<TrailRenderer>>& trails, bool on);
    // The pending end-of-boost routine; empty once it has ended by any path.
    bool boostEndPending() const { return boostEndRoutine_.isRunning(); }

private:
    void InputStep(GameManager& gm);
    void PhysicsStep(GameManager& gm);
    void FlippedStep(GameManager& gm, float dt);
    void Coast(float dt);
    enum class PointerEvent { Down, Up };
    void AddButtonListeners();
    void AddEventTrigger(const Ref<GameObject>& button, PointerEvent event, std::function<void()> action);
    void BindBoosterButton();
    float StatAt(const std::vector<float>& table, const char* tableName, int level) const;
    float ReadBuff(const char* key) const;
    void HitZombie(GameObject& zombie, GameManager& gm);

    Routine EndBoostAfterDuration();
    Routine ZombieTrail();
    Routine DefenceRecount();
    Routine ZombieReturn(Ref<GameObject> zombie);

    RoutineHandle boostEndRoutine_;
    Ref<Button> boundBooster_;  // the booster button this car's click listener is on
    int boosterListener_ = 0;
};
