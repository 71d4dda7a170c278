/*
 * Runs small scenes through the physics system and checks resting, moving, contact callbacks,
 * layers, rays and timing. Most tests place objects with the fixture's helpers, advance the world
 * by whole physics steps and then read transforms, bodies and logs. The small components at the
 * top stand in for game code: some record or react to contacts, others move their objects by body
 * or by transform. Expected numbers come from the step length and simple motion formulas, so
 * changing the step or a box size changes them too.
 */
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace {

// In seconds, so 50 steps make one second; the step counts and distances below build on that.
constexpr float kStep = 0.02f;

// Writes every contact callback it gets as "<kind> <other object>".
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    // Stays are counted instead of logged, so a body resting for many steps does not bury its
    // enter and exit events.
    int collisionStays = 0;
    // A copy of the newest contact, kept so that a test can look into it after the callback has
    // returned.
    Collision last;
    void onTriggerEnter(Collider& c) override { events.push_back("TriggerEnter " + c.gameObject().name); }
    void onTriggerStay(Collider& c) override { events.push_back("TriggerStay " + c.gameObject().name); }
    void onTriggerExit(Collider& c) override {
        // Reading the name and the tag here also checks that the other object can still be asked
        // for them at exit, even when it is already destroyed.
        events.push_back("TriggerExit " + c.gameObject().name + " tag=" + c.gameObject().tag);
    }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("CollisionEnter " + c.gameObject()->name);
        last = c;
    }
    void onCollisionStay(const Collision& c) override {
        ++collisionStays;
        last = c;
    }
    void onCollisionExit(const Collision& c) override { events.push_back("CollisionExit " + c.gameObject()->name); }
    int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    // Hands over the events and empties the log, so the next check sees what happened since and
    // nothing older.
    std::vector<std::string> take() {
        auto e = events;
        events.clear();
        return e;
    }
};

// The car's way of knowing it touches something: contact stay sets it, exit clears it.
class GroundFlag : public Component {
public:
    bool grounded = false;
    void onCollisionStay(const Collision&) override { grounded = true; }
    void onCollisionExit(const Collision&) override { grounded = false; }
};

// Drives its body forward every physics step, the way the car does: no forces, only moves.
class Driver : public Component {
public:
    Ref<Rigidbody> rb;
    Vec3 direction = Vec3::forward();
    float speed = 0;
    float yawPerSecond = 0;
    void start() override { rb = getComponent<Rigidbody>(); }
    // Each step asks for a target a little ahead of the body: at speed 10 that is 10 * 0.02 = 0.2
    // units. At speed 0 it still asks for a move, to the place where the body is.
    void fixedUpdate() override {
        Rigidbody* body = rb.get();
        if (!body) return;
        body->movePosition(body->position() + direction * speed * Time::deltaTime());
        if (yawPerSecond != 0)
            body->moveRotation(body->rotation() * Quaternion::AngleAxis(yawPerSecond * Time::deltaTime(), Vec3::up()));
    }
};

// Moves its object by its transform every frame, as traffic and walkers do.
class Walker : public Component {
public:
    Vec3 velocity;
    void update() override { transform().setPosition(transform().position() + velocity * Time::deltaTime()); }
};

// `ps` is made inside `tw`, so the world has to stay declared first.
struct PhysicsTest : ::testing::Test {
    TestWorld tw;
    PhysicsSystem& ps = tw.world.addSystem<PhysicsSystem>();

    // Has to match the frame length used by step(), or a frame would no longer hold exactly one
    // physics step.
    PhysicsTest() { tw.world.time().fixedDeltaTime = kStep; }

    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tw.world.frame(kStep);
    }
    GameObject& object(const std::string& name, Vec3 pos, Quaternion rot = Quaternion::identity()) {
        GameObject& g = tw.world.createGameObject(name);
        g.transform().setPositionAndRotation(pos, rot);
        return g;
    }
    BoxCollider& box(GameObject& g, Vec3 size, bool trigger = false, Vec3 center = {}) {
        auto* b = g.addComponent<BoxCollider>();
        // The fields are set after the component is attached, before any step has run with the new
        // box.
        b->size = size;
        b->isTrigger = trigger;
        b->center = center;
        return *b;
    }
    GameObject& ground(int layer = 0) {
        // The box is 1 high and centred at -0.5, which puts the ground's surface at y = 0. The
        // resting heights below count from there.
        GameObject& g = object("Ground", {0, -0.5f, 0});
        g.layer = layer;
        box(g, {200, 1, 200});
        return g;
    }
    Rigidbody& body(GameObject& g, float mass = 1) {
        auto* rb = g.addComponent<Rigidbody>();
        rb->mass = mass;
        return *rb;
    }
    // The angle in degrees between the object's up axis and the world's. Turning about the
    // vertical leaves it at 0.
    static float tilt(const GameObject& g) { return Vec3::Angle(g.transform().up(), Vec3::up()); }
};

// ---------------------------------------------------------------- falling and resting

TEST_F(PhysicsTest, BodyFallsUnderGravityAndComesToRestOnTheGround) {
    ground();
    GameObject& crate = object("Crate", {0, 5, 0});
    box(crate, {1, 1, 1});
    Rigidbody& rb = body(crate);

    step(25);  // 0.5 s of free fall
    const float fallen = 5.0f - crate.transform().position().y;
    // The formula gives 1.23 units. Adding up speed step by step gives a little more, about 1.28
    // if the speed is raised before each move, and the tolerance leaves room for that.
    EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(rb.velocity().y, -4.0f);

    step(150);
    // Half the crate's height above the surface at 0.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb.velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_LT(tilt(crate), 1.0f);
    // Compared exactly: at rest the body and the transform must hold the same pose, not merely
    // similar ones.
    EXPECT_EQ(rb.position(), crate.transform().position());
}

TEST_F(PhysicsTest, GravityIsGlobalAndEachBodyCanSwitchItOff) {
    Physics::setGravity({0, -20, 0});
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    GameObject& falling = object("Falling", {0, 10, 0});
    box(falling, {1, 1, 1});
    body(falling);
    GameObject& floating = object("Floating", {5, 10, 0});
    box(floating, {1, 1, 1});
    body(floating).useGravity = false;

    step(50);  // 1 s
    // 10 - 0.5 * 20 * 1 * 1 = 0 after one second. There is no ground in this scene to stop the
    // fall.
    EXPECT_NEAR(falling.transform().position().y, 10 - 0.5f * 20, 0.5f);
    EXPECT_NEAR(floating.transform().position().y, 10.0f, 1e-4f);
}

// ---------------------------------------------------------------- moves

TEST_F(PhysicsTest, MovedDynamicBodyReachesEachTargetOnTheGroundAndStopsWhenTheMovesStop) {
    ground();
    GameObject& car = object("Car", {0, 0, 0});
    // The box is raised by half its height, so the car's origin lies at its underside and rests at
    // y = 0.
    box(car, {2, 1, 4}, false, {0, 0.5f, 0});
    Rigidbody& rb = body(car, 1000);
    auto* drive = car.addComponent<Driver>();
    // Lets the car come to rest first, so that settling does not count in the distance measured
    // from `start`.
    step(20);  // settle
    const Vec3 start = car.transform().position();

    drive->speed = 10;
    step(50);
    // Ground friction pulls along with the move, so the whole distance is covered.
    EXPECT_NEAR(car.transform().position().z - start.z, 10.0f, 0.05f);
    EXPECT_NEAR(car.transform().position().x, start.x, 0.01f);
    EXPECT_NEAR(rb.velocity().z, 10.0f, 0.5f);  // the velocity says how fast it goes

    drive->speed = 0;
    // One step passes before the stopping place is read; the half second after it may add no more
    // than 0.01.
    step(1);
    const float stopped = car.transform().position().z;
    step(25);
    EXPECT_NEAR(car.transform().position().z, stopped, 0.01f);  // moves leave no momentum
}

TEST_F(PhysicsTest, MovedDynamicBodyIsHeldBackByAWallAndDoesNotBounceOffWhenTheMovesStop) {
    ground();
    GameObject& wall = object("Wall", {0, 1, 6});
    box(wall, {10, 2, 1});
    GameObject& car = object("Car", {0, 0, 0});
    box(car, {2, 1, 4}, false, {0, 0.5f, 0});
    body(car, 1000);
    auto* drive = car.addComponent<Driver>();
    step(10);
    drive->speed = 10;
    step(100);
    // The car is 4 long, so its front is 2 ahead of its origin. The wall, 1 thick around z = 6,
    // has its near face at 5.5. Unhindered, 100 steps would have carried the car 20 units.
    const float front = car.transform().position().z + 2.0f;
    EXPECT_NEAR(front, 5.5f, 0.1f);  // against the wall's face
    drive->speed = 0;
    step(50);
    // The body was pressed against the wall for many steps, and that must not turn into a push
    // backwards once the driving stops.
    EXPECT_NEAR(car.transform().position().z + 2.0f, 5.5f, 0.1f);
}

TEST(PhysicsCarTest, CarDrivenByMovesTipsOverOnASideRampButNotOnFlatGround) {
    struct Case {
        bool ramp;
        bool tipped;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.ramp ? "side ramp" : "flat ground");
        TestWorld world;
        auto& sys = world.world.addSystem<PhysicsSystem>();
        (void)sys;
        world.world.time().fixedDeltaTime = kStep;
        Physics::setGravity({0, -20, 0});
        GameObject& g = world.world.createGameObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        // Long enough for the whole drive of 20 * 150 * 0.02 = 60 units.
        g.addComponent<BoxCollider>()->size = {200, 1, 400};
        if (c.ramp) {
            // A steep wedge under the car's left wheels only.
            GameObject& ramp = world.world.createGameObject("Ramp");
            // The ramp is 2 wide around x = -1.6 and so reaches from -2.6 to -0.6. The car spans
            // -1 to 1, which leaves its right side on the flat.
            ramp.transform().setPositionAndRotation({-1.6f, 0, 12}, Quaternion::Euler(-30, 0, 0));
            ramp.addComponent<BoxCollider>()->size = {2, 1, 6};
        }
        GameObject& car = world.world.createGameObject("Car");
        auto* shape = car.addComponent<BoxCollider>();
        shape->size = {2, 1, 4};
        shape->center = {0, 0.5f, 0};
        car.addComponent<Rigidbody>()->mass = 1000;
        auto* drive = car.addComponent<Driver>();
        drive->speed = 20;
        float maxTilt = 0;
        for (int i = 0; i < 150; ++i) {
            world.world.frame(kStep);
            // The largest tilt of the run is kept for the flat case, where even a short wobble
            // would be wrong.
            maxTilt = std::max(maxTilt, Vec3::Angle(car.transform().up(), Vec3::up()));
        }
        if (c.tipped) {
            // Read at the end of the run, so the car must be lying over by then; leaning for a
            // moment on the ramp is not enough.
            EXPECT_GT(Vec3::Angle(car.transform().up(), Vec3::up()), 65.0f);
        } else {
            EXPECT_LT(maxTilt, 2.0f);
            EXPECT_NEAR(car.transform().position().z, 20 * 150 * kStep, 1.0f);
        }
    }
}

TEST_F(PhysicsTest, KinematicBodyGoesExactlyWhereItIsMovedAndPushesDynamicBodies) {
    ground();
    GameObject& pusher = object("Pusher", {0, 1, -3});
    box(pusher, {2, 2, 1});
    Rigidbody& k = body(pusher);
    k.isKinematic = true;
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    step(5);
    for (int i = 0; i < 100; ++i) {
        // 4 * 0.02 = 0.08 per step, 8 units over the 100 steps, which takes the pusher from z = -3
        // to 5.
        k.movePosition(k.position() + Vec3(0, 0, 4 * kStep));
        step();
    }
    EXPECT_NEAR(pusher.transform().position().z, -3 + 8.0f, 1e-3f);
    // Gravity does not pull a kinematic body, so its height stays the same although it is never
    // held up by code here.
    EXPECT_NEAR(pusher.transform().position().y, 1.0f, 1e-4f);
    // The pusher's front face ends at 5.5, so a crate that had been passed through would still be
    // near 0.
    EXPECT_GT(crate.transform().position().z, 5.0f);  // shoved ahead of it
}

TEST_F(PhysicsTest, SettingTheTransformTeleportsTheBodyWithoutSweepingOrBlending) {
    ground();
    GameObject& zone = object("Zone", {0, 1, 10});
    // The zone fills z from 9.5 to 10.5, right between the car's old and new places.
    box(zone, {4, 4, 1}, true);
    auto* zoneLog = zone.addComponent<ContactLog>();
    GameObject& car = object("Car", {0, 1, 0});
    box(car, {1, 1, 1});
    Rigidbody& rb = body(car);
    rb.useGravity = false;
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    rb.setVelocity({0, 0, 1});
    step(5);

    car.transform().setPosition({0, 1, 20});  // straight through the zone's place
    // The body takes over the new place at once, before any step has run.
    EXPECT_EQ(rb.position(), Vec3(0, 1, 20));
    step(1);
    EXPECT_TRUE(zoneLog->events.empty());
    // One step at speed 1 adds 0.02: the jump changed the place and left the velocity alone.
    EXPECT_NEAR(car.transform().position().z, 20.0f + kStep, 1e-3f);  // velocity kept
    // Right after the teleport the drawn pose does not come from the old place.
    EXPECT_GT(rb.interpolatedPosition().z, 19.9f);
}

TEST_F(PhysicsTest, InterpolatedPoseBlendsTheLastTwoStepsByTheElapsedPartOfAStep) {
    GameObject& g = object("Mover", {0, 0, 0});
    box(g, {1, 1, 1});
    Rigidbody& rb = body(g);
    rb.useGravity = false;
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    rb.setVelocity({0, 0, 10});
    // Two steps, because blending needs an earlier and a later pose.
    step(2);
    const float last = g.transform().position().z;
    tw.world.frame(kStep * 0.5f);  // no step: half a step has elapsed
    EXPECT_EQ(g.transform().position().z, last);  // the transform keeps the simulated pose
    EXPECT_NEAR(ps.interpolationFactor(), 0.5f, 1e-3f);
    // The drawn pose lies between the last two steps. Each step covers 0.2, so at half a step it
    // is 0.1 behind: 0.3 where the simulation stands at 0.4.
    EXPECT_NEAR(rb.interpolatedPosition().z, last - 10 * kStep * 0.5f, 1e-3f);

    rb.interpolation = RigidbodyInterpolation::None;
    // Without interpolation the simulated pose is returned as it is, even in the middle of a step.
    EXPECT_EQ(rb.interpolatedPosition().z, last);
}

TEST_F(PhysicsTest, BodyTurnedKinematicStopsWhereItIsAndFallsAgainWhenTurnedBack) {
    GameObject& g = object("Crate", {0, 10, 0});
    box(g, {1, 1, 1});
    Rigidbody& rb = body(g);
    step(10);
    rb.isKinematic = true;
    // The change of kind gets one step to take effect before the height is noted; from then on the
    // height must be exactly constant.
    step(1);
    const float held = g.transform().position().y;
    step(20);
    EXPECT_EQ(g.transform().position().y, held);
    rb.isKinematic = false;
    step(20);
    // A fall from rest covers about 0.8 units in these 20 steps. More than 1 is asked for, so the
    // speed gained before the switch has to carry on.
    EXPECT_LT(g.transform().position().y, held - 1.0f);
}

TEST_F(PhysicsTest, DisabledBodyLeavesItsCollidersInTheSceneAsStaticOnes) {
    ground();
    GameObject& base = object("Base", {0, 0.5f, 0});
    box(base, {1, 1, 1});
    Rigidbody& rb = body(base);
    auto* log = base.addComponent<ContactLog>();
    step(20);
    // Makes sure the contact existed, as otherwise the exit below would prove nothing.
    ASSERT_EQ(log->count("CollisionEnter Ground"), 1);
    rb.setEnabled(false);
    step(1);
    EXPECT_EQ(log->count("CollisionExit Ground"), 1);
    // The collider is still there but belongs to no body any more.
    EXPECT_EQ(base.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // Something dropped on it lands on it.
    GameObject& top = object("Top", {0, 3, 0});
    box(top, {1, 1, 1});
    body(top);
    step(100);
    // The base's top is at y = 1, and half the dropped box comes on top of that.
    EXPECT_NEAR(top.transform().position().y, 1.5f, 0.02f);
    EXPECT_NEAR(base.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ConstraintsFreezeRotationAxes) {
    ground();
    // Landing on an edge at 30 degrees would normally tip the box flat, so keeping the angle shows
    // that the rotation is frozen.
    GameObject& g = object("Tipper", {0, 3, 0}, Quaternion::Euler(0, 0, 30));
    box(g, {1, 1, 1});
    Rigidbody& rb = body(g);
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    step(100);
    EXPECT_NEAR(Quaternion::Angle(g.transform().rotation(), Quaternion::Euler(0, 0, 30)), 0.0f, 0.1f);
}

// ---------------------------------------------------------------- triggers

struct TriggerTest : PhysicsTest {
    // These stay null until build() has run, so each test calls it first.
    GameObject* zone = nullptr;
    ContactLog* zoneLog = nullptr;
    GameObject* ball = nullptr;
    ContactLog* ballLog = nullptr;

    // A ball flying through a trigger box at 10 units per second, without gravity.
    void build() {
        zone = &object("Zone", {0, 1, 5});
        // The trigger fills z from 4.5 to 5.5. With the ball's radius of 0.5 they overlap while
        // its centre is between 4 and 6, from 0.4 to 0.6 s.
        box(*zone, {4, 4, 1}, true);
        zone->tag = "Finish";
        zoneLog = zone->addComponent<ContactLog>();
        ball = &object("Ball", {0, 1, 0});
        // The tags appear in the exit events, where the tests expect them word for word.
        ball->tag = "Player";
        ball->addComponent<SphereCollider>()->radius = 0.5f;
        Rigidbody& rb = body(*ball);
        rb.useGravity = false;
        rb.setVelocity({0, 0, 10});
        ballLog = ball->addComponent<ContactLog>();
    }
};

TEST_F(TriggerTest, BodyPassingThroughEntersOnceStaysAndExitsOnce) {
    build();
    // One second takes the ball from z = 0 to 10, well beyond the zone.
    step(50);
    EXPECT_EQ(zoneLog->count("TriggerEnter Ball"), 1);
    EXPECT_EQ(zoneLog->count("TriggerExit Ball tag=Player"), 1);
    // Overlap lasts while the ball's centre is within 1 unit of the zone's middle: 0.2 s.
    EXPECT_GE(zoneLog->count("TriggerStay Ball"), 8);
    // 0.2 s are 10 steps. The range allows for the step that reports the enter and for rounding at
    // the borders.
    EXPECT_LE(zoneLog->count("TriggerStay Ball"), 11);
    EXPECT_EQ(ballLog->count("TriggerEnter Zone"), 1);
    EXPECT_EQ(ballLog->count("TriggerExit Zone tag=Finish"), 1);
    // Enter before stays before exit.
    ASSERT_FALSE(zoneLog->events.empty());
    EXPECT_EQ(zoneLog->events.front(), "TriggerEnter Ball");
    EXPECT_EQ(zoneLog->events.back(), "TriggerExit Ball tag=Player");
}

TEST_F(TriggerTest, NearMissOfTheBoundingBoxesIsNoContact) {
    build();
    // Sphere passes the box's corner: boxes overlap, the shapes do not.
    ball->transform().setPosition({2.0f + 0.42f, 3.0f + 0.42f, 0});
    // The ball passes the corner at (2, 3) with an offset of 0.42 on both axes. Each is under the
    // radius of 0.5, so the bounding boxes overlap, but the distance is 0.42 * 1.414 = 0.59, so
    // the sphere misses.
    step(50);
    EXPECT_TRUE(zoneLog->events.empty());
}

TEST_F(TriggerTest, DeactivatingTheBodyInsideReportsExitOnceAndReactivatingEntersAgain) {
    build();
    step(25);  // ball in the zone (z = 5)
    ASSERT_EQ(zoneLog->count("TriggerEnter Ball"), 1);
    zoneLog->take();
    ball->setActive(false);
    step(3);
    // One exit in three steps: the report must not be repeated while the ball stays inactive.
    EXPECT_EQ(zoneLog->take(), std::vector<std::string>{"TriggerExit Ball tag=Player"});
    // Deactivated: the ball's own components hear nothing.
    EXPECT_EQ(ballLog->count("TriggerExit Zone tag=Finish"), 0);
    // Reactivated inside the zone: at once part of the simulation again.
    ball->getComponent<Rigidbody>()->setVelocity({});
    // Placed while inactive, so that activation finds the ball already at the zone's centre.
    ball->transform().setPosition({0, 1, 5});
    ball->setActive(true);
    RaycastHit hit;
    // Asked before any step runs, so activation alone must have put the collider back into the
    // scene. From z = 8 the ray meets the ball at 5.5.
    EXPECT_TRUE(Physics::Raycast({0, 1, 8}, Vec3::back(), hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Ball");
    step(1);
    // The log was emptied by take(), so this one is the second enter of the test.
    EXPECT_EQ(zoneLog->count("TriggerEnter Ball"), 1);
}

TEST_F(TriggerTest, DisablingTheTriggerColliderReportsExitToBothSides) {
    build();
    step(25);
    zoneLog->take();
    ballLog->take();
    // Both objects stay active and just the collider goes, which is why both logs still hear of
    // the exit.
    zone->getComponent<BoxCollider>()->setEnabled(false);  // as a pickup does once taken
    step(2);
    EXPECT_EQ(zoneLog->take(), std::vector<std::string>{"TriggerExit Ball tag=Player"});
    EXPECT_EQ(ballLog->take(), std::vector<std::string>{"TriggerExit Zone tag=Finish"});
}

// Hides the object of the collider that touched it, as the car does to a zombie.
class Hider : public Component {
public:
    void onTriggerEnter(Collider& other) override { other.gameObject().setActive(false); }
};

TEST_F(TriggerTest, HidingTheOtherObjectInsideTheCallbackIsSafeAndReportsItsExitNextStep) {
    build();
    // The Hider sits on the ball, so the zone is the object that gets deactivated while its own
    // contact is being reported.
    ball->addComponent<Hider>();
    step(30);
    EXPECT_FALSE(zone->activeInHierarchy());
    EXPECT_EQ(ballLog->count("TriggerEnter Zone"), 1);
    EXPECT_EQ(ballLog->count("TriggerExit Zone tag=Finish"), 1);
    // The zone is inactive after the first contact and must get no stay.
    EXPECT_EQ(zoneLog->count("TriggerStay Ball"), 0);
}

// Records calls made after its object was destroyed.
class Doomed : public Component {
public:
    // Points to a counter held by the test, so the result can be read after this component is
    // gone.
    int* callsAfterDestroy = nullptr;
    bool gone = false;
    void onDestroy() override { gone = true; }
    void onTriggerExit(Collider&) override {
        // A call counts as late once onDestroy has run. Exits that come earlier are allowed.
        if (gone && callsAfterDestroy) ++*callsAfterDestroy;
    }
};

TEST_F(TriggerTest, DestroyingAnObjectInsideReportsExitToTheOtherSideThroughAStandIn) {
    build();
    int lateCalls = 0;
    ball->addComponent<Doomed>()->callsAfterDestroy = &lateCalls;
    step(25);
    zoneLog->take();
    destroy(ball);
    step(1);  // the destruction takes effect at the end of this frame
    // The ball still takes part in this step, so the zone hears one more stay before the exit.
    EXPECT_EQ(zoneLog->take(), std::vector<std::string>{"TriggerStay Ball"});
    step(3);
    // Name and tag must still be readable in the exit although the ball is destroyed by then.
    EXPECT_EQ(zoneLog->take(), std::vector<std::string>{"TriggerExit Ball tag=Player"});
    EXPECT_EQ(lateCalls, 0);
    // No pair may be left behind that refers to the destroyed ball.
    EXPECT_EQ(ps.stats().touchingPairs, 0);
    EXPECT_EQ(ps.stats().slowPairRemovals, 0);  // the ball's pairs left without a scan of all pairs
}

TEST(PhysicsMoverTest, ObjectMovedByItsTransformEntersAStaticTrigger) {
    // The collider on the walker, on it with a kinematic body, on its child, on its
    // grandchild, or parked elsewhere and put under the walker halfway.
    enum class Setup { NoBody, KinematicBody, ColliderOnChild, ColliderOnGrandchild, ReparentedMidway };
    for (Setup c : {Setup::NoBody, Setup::KinematicBody, Setup::ColliderOnChild, Setup::ColliderOnGrandchild,
                    Setup::ReparentedMidway}) {
        SCOPED_TRACE(static_cast<int>(c));
        TestWorld world;
        world.world.addSystem<PhysicsSystem>();
        world.world.time().fixedDeltaTime = kStep;
        GameObject& goal = world.world.createGameObject("Goal");
        goal.transform().setPosition({0, 1, 10});
        auto* goalBox = goal.addComponent<BoxCollider>();
        // The goal fills z from 9.5 to 10.5, and the walker stops at 10, inside it. One enter is
        // therefore the right count.
        goalBox->size = {6, 2, 1};
        goalBox->isTrigger = true;
        auto* goalLog = goal.addComponent<ContactLog>();
        GameObject& walker = world.world.createGameObject("Walker");
        walker.transform().setPosition({0, 1, 0});
        walker.addComponent<Walker>()->velocity = {0, 0, 5};
        // A defence zombie walks its root; the collider sits on its model below.
        GameObject* shape = &walker;
        if (c == Setup::ColliderOnChild || c == Setup::ColliderOnGrandchild) {
            shape = &world.world.createGameObject("Model");
            // `false` keeps the local pose at zero, so the model sits exactly on the walker.
            shape->transform().setParent(&walker.transform(), false);
        }
        if (c == Setup::ColliderOnGrandchild) {
            GameObject* model = shape;
            shape = &world.world.createGameObject("Part");
            shape->transform().setParent(&model->transform(), false);
        }
        if (c == Setup::ReparentedMidway) {
            GameObject& stand = world.world.createGameObject("Stand");
            // Far to the side, so the parked collider cannot touch the goal before it is moved
            // over.
            stand.transform().setPosition({50, 1, 0});
            shape = &world.world.createGameObject("Parked");
            shape->transform().setParent(&stand.transform(), false);
        }
        shape->addComponent<CapsuleCollider>();
        if (c == Setup::KinematicBody) walker.addComponent<Rigidbody>()->isKinematic = true;
        auto* shapeLog = shape->addComponent<ContactLog>();
        if (c == Setup::ReparentedMidway) {
            // One second at speed 5 brings the walker to z = 5, still short of the goal. The
            // parked shape must have met nothing so far.
            world.world.runFrames(60, 1.0 / 60.0);
            EXPECT_EQ(shapeLog->events.size(), 0u);
            shape->transform().setParent(&walker.transform(), false);  // now at the walker, z = 5
            world.world.runFrames(60, 1.0 / 60.0);
        } else {
            // Frames of 1/60 s against steps of 0.02 s: some frames run no step, so the moves made
            // in them have to be picked up by a later one.
            world.world.runFrames(120, 1.0 / 60.0);  // 2 s: walks from z = 0 to z = 10
        }
        EXPECT_EQ(goalLog->count(std::string("TriggerEnter ") + shape->name), 1);
        EXPECT_EQ(shapeLog->count("TriggerEnter Goal"), 1);
        EXPECT_NEAR(walker.transform().position().z, 10.0f, 0.1f);
    }
}

// ---------------------------------------------------------------- collisions

TEST_F(PhysicsTest, CollisionStayAndExitDriveAGroundedFlag) {
    GameObject& g = ground();
    g.addComponent<ContactLog>();
    // The box starts 0.1 above the ground, so the contact begins during the run and not at its
    // start.
    GameObject& car = object("Car", {0, 0.6f, 0});
    box(car, {2, 1, 4});
    Rigidbody& rb = body(car, 1000);
    auto* flag = car.addComponent<GroundFlag>();
    auto* log = car.addComponent<ContactLog>();
    step(30);
    EXPECT_TRUE(flag->grounded);
    EXPECT_EQ(log->count("CollisionEnter Ground"), 1);
    const int before = log->collisionStays;
    step(50);
    EXPECT_EQ(log->collisionStays - before, 50);  // every step while resting
    EXPECT_TRUE(flag->grounded);
    // What the contact says.
    EXPECT_EQ(log->last.collider->gameObject().name, "Ground");
    // The ground has no Rigidbody, so the contact names a collider but no body.
    EXPECT_FALSE(log->last.rigidbody);
    EXPECT_EQ(log->last.thisCollider.get(), car.getComponent<BoxCollider>());
    ASSERT_GT(log->last.contactCount, 0);
    // The normal points towards the object that gets the report: the car stands on the ground and
    // sees it pointing up.
    EXPECT_NEAR(log->last.contacts()[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(log->last.contacts()[0].point.y, 0.0f, 0.02f);

    rb.setPosition({0, 5, 0});  // lifted off: the ground pair ends
    step(1);
    EXPECT_FALSE(flag->grounded);
    EXPECT_EQ(log->count("CollisionExit Ground"), 1);
    // From 5 down to 0.5 takes about 0.96 s, and 60 steps are 1.2 s, so the car has landed and
    // made its second contact.
    step(60);
    EXPECT_TRUE(flag->grounded);
    EXPECT_EQ(log->count("CollisionEnter Ground"), 2);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsOwnObjectAndToTheBodysObject) {
    ground();
    GameObject& car = object("Car", {0, 0.6f, 0});
    Rigidbody& rb = body(car);
    auto* carLog = car.addComponent<ContactLog>();
    // The parent is set before the local position, so `at` counts from the car.
    auto part = [&](const char* name, Vec3 at, Vec3 size) -> GameObject& {
        GameObject& g = tw.world.createGameObject(name);
        g.transform().setParent(&car.transform(), false);
        g.transform().setLocalPosition(at);
        box(g, size);
        return g;
    };
    GameObject& roof = part("Roof", {0, 1, 0}, {1, 1, 1});
    GameObject& base = part("Base", {0, 0, 0}, {2, 1, 4});
    auto* baseLog = base.addComponent<ContactLog>();
    auto* roofLog = roof.addComponent<ContactLog>();
    step(30);
    EXPECT_EQ(base.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(baseLog->count("CollisionEnter Ground"), 1);
    EXPECT_EQ(roofLog->count("CollisionEnter Ground"), 0);  // only the base touches
    // The contact of a child is reported a second time on the object that holds the body.
    EXPECT_EQ(carLog->count("CollisionEnter Ground"), 1);
    // This is how the car's own component can tell which of its parts was touched.
    EXPECT_EQ(carLog->last.thisCollider.get(), base.getComponent<BoxCollider>());
    // The two boxes move as one body, which rests on the base.
    EXPECT_NEAR(roof.transform().position().y - base.transform().position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(base.transform().position().y, 0.5f, 0.02f);
}

// ---------------------------------------------------------------- layers

TEST_F(PhysicsTest, LayersThatIgnoreEachOtherNeverGetContacts) {
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, because the rule holds for the pair and not for a direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    GameObject& floor = ground(9);
    auto* floorLog = floor.addComponent<ContactLog>();
    GameObject& ghost = object("Ghost", {0, 2, 0});
    ghost.layer = 8;
    box(ghost, {1, 1, 1});
    body(ghost);
    auto* ghostLog = ghost.addComponent<ContactLog>();
    // This trigger hangs below the floor, from y = -4 to -2, right in the ghost's path.
    GameObject& sensor = object("Sensor", {0, -3, 0});
    sensor.layer = 9;
    box(sensor, {2, 2, 2}, true);
    auto* sensorLog = sensor.addComponent<ContactLog>();
    GameObject& solid = object("Solid", {5, 2, 0});
    box(solid, {1, 1, 1});
    body(solid);
    step(60);
    // 60 steps are 1.2 s, a fall of about 7.1 units from y = 2. Being stopped anywhere on the way
    // would leave the ghost above -5.
    EXPECT_LT(ghost.transform().position().y, -5.0f);  // fell through the floor and the sensor
    EXPECT_TRUE(floorLog->count("CollisionEnter Solid") == 1);
    EXPECT_TRUE(ghostLog->events.empty());
    EXPECT_TRUE(sensorLog->events.empty());
    // Solid keeps its default layer, which shows that the floor still works for the rest.
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);  // other layers still collide
}

TEST_F(PhysicsTest, LayerRuleChangedLaterEndsExistingContacts) {
    GameObject& floor = ground(9);
    (void)floor;
    GameObject& crate = object("Crate", {0, 0.6f, 0});
    crate.layer = 8;
    box(crate, {1, 1, 1});
    body(crate);
    auto* log = crate.addComponent<ContactLog>();
    step(20);
    ASSERT_EQ(log->count("CollisionEnter Ground"), 1);
    // The crate already rests on the floor here, so the new rule has to undo a contact that exists
    // and not merely prevent new ones.
    Physics::IgnoreLayerCollision(8, 9);
    step(30);
    EXPECT_EQ(log->count("CollisionExit Ground"), 1);
    // From rest at 0.5 the crate falls about 1.8 units in 0.6 s.
    EXPECT_LT(crate.transform().position().y, -1.0f);
}

// ---------------------------------------------------------------- rays

TEST_F(PhysicsTest, GroundRayFromInsideTheCarIgnoresTheCarAndHitsTheGround) {
    ground();
    GameObject& car = object("Car", {0, 0, 0});
    box(car, {2, 1, 4}, false, {0, 0.5f, 0});
    Rigidbody& rb = body(car, 1000);
    GameObject& pickup = object("Pickup", {0, 0.2f, 0});
    // The pickup fills y from 0.1 to 0.3, between the start of the ray and the ground.
    box(pickup, {1, 0.2f, 1}, true);
    step(20);
    // Half a unit above the car's underside, which is inside its own box.
    const Vec3 origin = rb.position() + Vec3(0, 0.5f, 0);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, Vec3::down(), hit, 1.0f, Physics::DefaultRaycastLayers, {.ignoreBody = &rb}));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    // The ground is at y = 0, so the distance equals the height of the origin.
    EXPECT_NEAR(hit.distance, origin.y, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(hit.rigidbody);

    // Triggers are seen only when asked for.
    ASSERT_TRUE(Physics::Raycast(origin, Vec3::down(), hit, 1.0f, Physics::DefaultRaycastLayers,
                                 {.triggers = QueryTriggerInteraction::Collide, .ignoreBody = &rb}));
    EXPECT_EQ(hit.collider->gameObject().name, "Pickup");
    // Too short, or the ground's layer masked out: nothing.
    EXPECT_FALSE(Physics::Raycast(origin, Vec3::down(), 0.3f, Physics::DefaultRaycastLayers, {.ignoreBody = &rb}));
    // ~1 has each bit set except the one for layer 0, the layer this ground is on.
    EXPECT_FALSE(Physics::Raycast(origin, Vec3::down(), 1.0f, ~1, {.ignoreBody = &rb}));
    // From outside, the car itself is what the ray meets.
    ASSERT_TRUE(Physics::Raycast(origin + Vec3(0, 5, 0), Vec3::down(), hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Car");
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    // The car's top: its box is 1 high and starts at y = 0.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, RayTellsWhichChildColliderOfABodyItHit) {
    GameObject& car = object("Car", {0, 0, 0});
    Rigidbody& rb = body(car);
    // Keeps the car in place without any ground; the body has no collider itself, just the two of
    // its children.
    rb.isKinematic = true;
    for (float x : {-2.0f, 2.0f}) {
        GameObject& part = tw.world.createGameObject(x < 0 ? "Left" : "Right");
        part.transform().setParent(&car.transform(), false);
        part.transform().setLocalPosition({x, 0, 0});
        box(part, {1, 1, 1});
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Right");
    ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Left");
    // The boxes span 1.5 to 2.5 on either side, so a ray at x = 0 passes through the gap.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::down()));
}

// ---------------------------------------------------------------- time and set-up

TEST_F(PhysicsTest, AtTimeScaleZeroNothingMovesAndNoContactsAreReported) {
    ground();
    GameObject& crate = object("Crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    Rigidbody& rb = body(crate);
    auto* log = crate.addComponent<ContactLog>();
    // Five steps are too short to reach the ground from y = 3, so the crate is stopped in mid-air.
    step(5);
    const Vec3 at = crate.transform().position();
    Time::setTimeScale(0);
    // A move asked for during the pause must not shift the body while the pause lasts.
    rb.movePosition(at + Vec3(0, 0, 5));
    step(30);
    // Exact equality: at time scale 0 not even a tiny drift is allowed.
    EXPECT_EQ(crate.transform().position(), at);
    EXPECT_TRUE(log->events.empty());
    Time::setTimeScale(1);
    step(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

// A stalled frame catches up on at most the steps of the longest frame allowed, whatever the time scale.
TEST(PhysicsCatchUpTest, StalledFrameRunsAtMostTheStepsOfTheLongestFrameAtAnyTimeScale) {
    struct StepCount : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    // The frame is cut to a third of a second both before and after scaling. At scale 4 the second
    // cut keeps it at 0.333 / 0.02 = 16 steps. At scale 0.5 the first cut gives 0.167 s and 8
    // steps, where cutting after scaling alone would give 16.
    struct Case {
        float timeScale;
        double frame;
        int minSteps, maxSteps;
    } cases[] = {
        {1.0f, 1.0, 16, 17},        // a third of a second, with what was left of the frame before
        {4.0f, 1.0, 16, 17},        // not 66
        {4.0f, 1.0 / 60.0, 3, 4},   // ordinary frames at time scale 4 are not cut
        {0.5f, 1.0, 8, 8},
    };
    for (const auto& c : cases) {
        TestWorld tw;
        tw.world.addSystem<PhysicsSystem>();
        tw.world.time().fixedDeltaTime = kStep;
        tw.world.time().timeScale = c.timeScale;
        auto* counter = tw.world.createGameObject("Counter").addComponent<StepCount>();
        tw.world.frame(1.0 / 60.0);  // start
        // The first frame starts the component and may leave part of a step over. Its steps are
        // not counted, and the leftover is why most rows allow one step more.
        counter->steps = 0;
        tw.world.frame(c.frame);
        EXPECT_GE(counter->steps, c.minSteps) << c.timeScale << " " << c.frame;
        EXPECT_LE(counter->steps, c.maxSteps) << c.timeScale << " " << c.frame;
    }
}

TEST_F(PhysicsTest, ATeleportDropsTheMoveAskedForBeforeIt) {
    ground();
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    Rigidbody& rb = body(crate);
    step(5);
    struct Case {
        const char* how;
        std::function<void()> jump;
    };
    const Case cases[] = {
        {"transform", [&] { crate.transform().setPosition({10, 0.5f, 0}); }},
        {"setPosition", [&] { rb.setPosition({10, 0.5f, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Puts the crate back for the second case; the steps after it let it settle.
        crate.transform().setPosition({0, 0.5f, 0});
        step(5);
        // The request is still pending when the jump comes. If it were served afterwards, z would
        // end near 0.2 or the crate would be pulled back from x = 10.
        rb.movePosition(rb.position() + Vec3(0, 0, 0.2f));
        c.jump();
        step(5);
        EXPECT_NEAR(crate.transform().position().x, 10, 0.01f);
        EXPECT_NEAR(crate.transform().position().z, 0, 0.01f) << "the earlier move is not taken";
    }
}

TEST(PhysicsWithoutSystemTest, ComponentsWorkAsPlainDataWithoutAPhysicsSystem) {
    TestWorld tw;
    GameObject& g = tw.world.createGameObject("Car");
    g.addComponent<BoxCollider>();
    auto* rb = g.addComponent<Rigidbody>();
    rb->movePosition({1, 2, 3});
    // With no step to wait for, the move is applied to the transform at once.
    EXPECT_EQ(g.transform().position(), Vec3(1, 2, 3));
    rb->setVelocity({0, 0, 4});
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 4));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down()));
    Physics::setGravity({0, -20, 0});
    // Gravity belongs to the system, so without one the new value is not kept and the default is
    // read.
    EXPECT_EQ(Physics::gravity(), Physics::kDefaultGravity);
    tw.frames(10);
    // The velocity set above is stored but moves nothing, however many frames run.
    EXPECT_EQ(g.transform().position(), Vec3(1, 2, 3));
    EXPECT_TRUE(tw.world.log().lines().empty());
}

TEST(PhysicsLateSystemTest, CollidersEnabledBeforeTheSystemExistedJoinAtItsFirstStep) {
    TestWorld tw;
    tw.world.time().fixedDeltaTime = kStep;
    GameObject& floor = tw.world.createGameObject("Ground");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>()->size = {50, 1, 50};
    GameObject& crate = tw.world.createGameObject("Crate");
    crate.transform().setPosition({0, 2, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    // Added after the colliders and the body, which must be found and taken in although they were
    // enabled before it existed.
    tw.world.addSystem<PhysicsSystem>();
    for (int i = 0; i < 100; ++i) tw.world.frame(kStep);
    // The crate's box was left at its default size, which rests with its centre half a unit up.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, SceneFileSetsUpBodiesAndColliders) {
    // The sensor's sphere has a radius of 2 and reaches below the ground when the car rests. As a
    // trigger it must not hold the car up.
    tw.loadInline("Course", R"({"objects": [
      {"name": "Ground", "layer": 9, "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
      {"name": "Car", "tag": "Player", "transform": {"position": [0, 3, 0]},
       "components": [{"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0]},
                      {"type": "Rigidbody", "mass": 1000, "interpolation": "Interpolate",
                       "constraints": ["FreezeRotationX", "FreezeRotationZ"]}],
       "children": [{"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]}]}
    ]})");
    GameObject* car = tw.obj("Car");
    ASSERT_TRUE(car);
    auto* rb = car->getComponent<Rigidbody>();
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(hasFlag(rb->constraints, RigidbodyConstraints::FreezeRotationX));
    EXPECT_FALSE(hasFlag(rb->constraints, RigidbodyConstraints::FreezeRotationY));
    // The sensor has no body of its own and joins the one on its parent.
    EXPECT_EQ(tw.obj("Car/Sensor")->getComponent<SphereCollider>()->attachedRigidbody(), rb);
    step(100);
    // The car's box is raised by 0.5, so its origin ends at ground level.
    EXPECT_NEAR(car->transform().position().y, 0.0f, 0.02f);
    EXPECT_EQ(ps.stats().bodies, 1);
    // Ground, car and sensor; the ground counts as a collider but not as a body.
    EXPECT_EQ(ps.stats().colliders, 3);
}

TEST_F(PhysicsTest, BadSceneValuesAreLoggedAndDoNotBreakTheSimulation) {
    GameObject& g = object("Odd", {0, 2, 0});
    g.layer = 40;
    // A negative and a zero size and, below, a mass of 0: values that could end in a division by
    // zero or an invalid shape.
    box(g, {-1, 0, 1});
    body(g, 0);
    step(10);
    EXPECT_TRUE(tw.world.log().contains("layer 40"));
    EXPECT_TRUE(tw.world.log().contains("has mass 0"));
    // A NaN or infinity from the bad values would spread into the transform and show here.
    EXPECT_TRUE(std::isfinite(g.transform().position().y));
    // 32 is the first number past the valid layers, so the call has to refuse it.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(tw.world.log().contains("layers must be 0..31"));
}

}  // namespace
