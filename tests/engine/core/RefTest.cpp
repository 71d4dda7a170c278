/*
 * Exercises handles whose target has been destroyed. A component dereferences such a handle from
 * its update, from a routine and from a bound event call, and the tests check that the throw is
 * logged and ends just that one handler. The difference between the component's two counters tells
 * how many calls were cut off at the dereference.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "tests/support/TestWorld.h"

namespace {

// Calls through its handles without checking them, the mistake a stale handle punishes.
struct StaleCaller : Component {
    enum class Via { Arrow, Star, Component };
    Ref<GameObject> target;
    Ref<Transform> pose;
    Via via = Via::Arrow;
    // Raised before the handle is used, while reached is raised after it, so calls minus reached
    // is the number of dereferences that threw.
    int calls = 0;
    int reached = 0;
    void touch() {
        ++calls;
        switch (via) {
            case Via::Arrow: target->name = "renamed"; break;
            case Via::Star: (*target).tag = "Player"; break;
            // This way goes through a component handle, the two above through an object handle by
            // its two operators.
            case Via::Component: pose->setPosition({1, 2, 3}); break;
        }
        ++reached;
    }
    void update() override { touch(); }
    void Poke() { touch(); }
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            touch();
        }
    }
};
// Registering makes Poke findable by name for the bound call test.
const auto reg = ComponentType<StaleCaller>("StaleCaller").method("Poke", &StaleCaller::Poke);

struct Counter : Component {
    int updates = 0;
    void update() override { ++updates; }
};

struct RefTest : ::testing::Test {
    TestWorld tw;
    GameObject& victim = tw.world.createGameObject("Victim");
    GameObject& host = tw.world.createGameObject("Host");
    StaleCaller* caller = host.addComponent<StaleCaller>();
    // Added after the caller on the same object, so its count shows whether updating goes on past
    // a component that threw.
    Counter* after = host.addComponent<Counter>();

    // Leaves both handles stale. They are set while the victim is still alive, and since destroy
    // takes effect at the end of the frame, a full frame has to run. An enabled caller is updated
    // in that frame, so the log and the counters are cleared afterwards to leave the tests a zero
    // start.
    void killVictim() {
        caller->target = &victim;
        caller->pose = &victim.transform();
        destroy(&victim);
        tw.frames(1);  // the victim goes at the end of this frame
        tw.world.log().clear();
        caller->calls = caller->reached = 0;
        after->updates = 0;
    }
};

TEST_F(RefTest, CallThroughAGoneTargetIsLoggedAndCutsOnlyThatUpdate) {
    const StaleCaller::Via ways[] = {StaleCaller::Via::Arrow, StaleCaller::Via::Star, StaleCaller::Via::Component};
    for (auto via : ways) {
        TestWorld w;
        GameObject& v = w.world.createGameObject("Victim");
        auto* c = w.world.createGameObject("Host").addComponent<StaleCaller>();
        auto* a = c->gameObject().addComponent<Counter>();
        c->via = via;
        c->target = &v;
        c->pose = &v.transform();
        destroy(&v);
        // The victim lives through the updates of the first frame, so that call gets through.
        // Those of frames two and three throw, which gives 3 calls and 1 reached.
        w.frames(3);
        EXPECT_EQ(c->calls, 3);
        EXPECT_EQ(c->reached, 1) << "only the frame before the target went gets past the call";
        EXPECT_EQ(a->updates, 3) << "the next component of the object still updates";
        EXPECT_TRUE(w.world.log().contains("StaleCaller")) << static_cast<int>(via);
        EXPECT_TRUE(w.world.log().contains("update")) << static_cast<int>(via);
        EXPECT_TRUE(w.world.log().contains("stale reference")) << static_cast<int>(via);
    }
}

TEST_F(RefTest, CheckingAGoneHandleNeverThrows) {
    killVictim();
    EXPECT_EQ(caller->target.get(), nullptr);
    EXPECT_FALSE(caller->target);
    // wasSet keeps a target that has gone apart from a handle that never had one, though both read
    // as null.
    EXPECT_TRUE(caller->target.wasSet());
    EXPECT_TRUE(caller->target == nullptr);
}

TEST_F(RefTest, ReachingThroughAGoneOrUnsetHandleThrows) {
    killVictim();
    EXPECT_THROW(*caller->pose, StaleReference);
    Ref<GameObject> empty;
    EXPECT_THROW(empty->name.size(), StaleReference) << "a handle never set is no better";
}

TEST_F(RefTest, StaleCallsInRoutinesAndBoundCallsEndOnlyThatHandler) {
    caller->setEnabled(false);  // no update: the other handlers only
    killVictim();
    // The first step stops at the wait before any call. Frame one makes the single stale call and
    // ends the routine, so frame two adds nothing and calls stays at 1.
    auto loop = caller->startRoutine(caller->Loop());
    tw.frames(2);
    EXPECT_EQ(caller->calls, 1);
    EXPECT_FALSE(loop.isRunning()) << "the routine ends at the stale call";
    EXPECT_TRUE(tw.world.log().contains("StaleCaller on 'Host'"));
    EXPECT_TRUE(tw.world.log().contains("routine"));

    SceneEvent<> onClick;
    // The binding is filled in by hand, with the component and the method already resolved, so no
    // scene file is needed.
    PersistentCall call;
    call.method = "Poke";
    call.resolved = caller;
    call.info = Registry::instance().find("StaleCaller")->method("Poke");
    onClick.persistent.push_back(call);
    int listener = 0;
    onClick.addListener([&] { ++listener; });
    tw.world.log().clear();
    onClick.invoke();
    // One call came from the routine and one from Poke. Neither got past the handle, so reached is
    // still 0.
    EXPECT_EQ(caller->calls, 2);
    EXPECT_EQ(caller->reached, 0);
    EXPECT_EQ(listener, 1) << "the listeners after the bound call still run";
    EXPECT_TRUE(tw.world.log().contains("Poke (StaleCaller on 'Host')"));
}

}  // namespace
