/*
 * Pins down when routines start, resume and end. Starting a routine runs it up to its first wait
 * at once; after that the world resumes it during its frames, in start order. Routines end by
 * finishing, by being stopped, by a throw, or with the deactivation or destruction of their
 * object, and a routine that is running at that moment goes on to its next wait. The last test
 * places routines among the other phases of a frame. Most tests read the order of events from a
 * log that the routine bodies write.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

struct Host : Component {
    std::vector<std::string> log;
    int ticks = 0;
    bool flag = false;

    Routine Seconds(float s) {
        log.push_back("begin");
        co_await WaitForSeconds(s);
        log.push_back("seconds");
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("realtime");
    }
    Routine Frames() {
        // Counts before it waits, so starting gives one tick and each frame one more: n frames
        // after the start, ticks is n + 1.
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("eof");
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Routine Child() {
        // At 1/60 s a frame this takes about six frames.
        co_await WaitForSeconds(0.1f);
        log.push_back("child");
    }
    Routine Parent() {
        // The parent waits on the nested routine and logs after it, so "child" comes before
        // "parent".
        co_await Child();
        log.push_back("parent");
    }
    // Filled by the test with what startRoutine returns. The first step runs before that
    // assignment, so StopsItself waits a frame before it uses the handle.
    RoutineHandle self;
    Routine StopsItself() {
        log.push_back("a");
        co_await NextFrame{};
        // Stopping the running routine does not cut it off here: "b" is still logged, and the
        // routine ends at the wait that follows.
        stopRoutine(self);
        log.push_back("b");
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine HidesOwnObject() {
        log.push_back("hide");
        // Deactivating the object ends its routines, this running one included, but the body keeps
        // going until its next wait.
        gameObject().setActive(false);
        log.push_back("goes on to the next wait");
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine HidingChild() {
        // Runs inside the parent's co_await, so the owner's routines are ended while the parent is
        // only just starting to wait on this one.
        gameObject().setActive(false);
        co_await NextFrame{};
    }
    Routine StoppingChild() {
        // Same moment as in HidingChild, but the routines are stopped directly and the object
        // stays active.
        stopAllRoutines();
        co_await NextFrame{};
    }
    Routine WaitsOn(bool hiding) {
        log.push_back("before");
        if (hiding) co_await HidingChild();
        else co_await StoppingChild();
        log.push_back("after the child");
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine Throws() {
        // Waiting first moves the throw out of startRoutine and into a frame, where the world is
        // the one resuming the routine.
        co_await NextFrame{};
        throw std::runtime_error("parse failed");
    }
};

struct RoutineTest : ::testing::Test {
    TestWorld tw;
    Host* host = nullptr;
    RoutineTest() {
        GameObject& g = tw.world.createGameObject("Host");
        host = g.addComponent<Host>();
    }
    void frames(int n) { tw.frames(n); }
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    auto h = host->startRoutine(host->Seconds(1.0f));
    // No frame has run yet, so the entry can only come from startRoutine itself.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(h.isRunning());
}

TEST_F(RoutineTest, WaitsByKindAtTimeScaleOneAndZero) {
    struct Case {
        const char* name;
        float timeScale;
        bool secondsDone, realtimeDone, nextFrameTicks;
    } cases[] = {
        {"scale 1", 1.0f, true, true, true},
        {"scale 0", 0.0f, false, true, true},
    };
    // Each row has a world of its own, so neither the time scale nor the clock carries over.
    for (const auto& c : cases) {
        TestWorld w;
        auto* h = w.world.createGameObject("H").addComponent<Host>();
        w.world.time().timeScale = c.timeScale;
        h->startRoutine(h->Seconds(0.5f));
        h->startRoutine(h->Realtime(0.5f));
        h->startRoutine(h->Frames());
        w.frames(40);  // two thirds of a second
        // Asks for exactly one entry, so a wait that resumed its routine twice would fail as well.
        auto has = [&](const char* s) { return std::count(h->log.begin(), h->log.end(), s) == 1; };
        EXPECT_EQ(has("seconds"), c.secondsDone) << c.name;
        EXPECT_EQ(has("realtime"), c.realtimeDone) << c.name;
        // One tick at the start plus 40 frames gives 41 at either time scale, since NextFrame
        // counts frames and not time.
        EXPECT_EQ(h->ticks == 41, c.nextFrameTicks) << c.name << " ticks " << h->ticks;
    }
}

TEST_F(RoutineTest, SecondsWaitEndsAtTheFirstCheckAfterItElapsed) {
    host->startRoutine(host->Seconds(0.05f));  // three frames of 1/60 s
    // Two frames are about 0.033 s, short of 0.05, so the log still holds just "begin". The third
    // frame reaches 0.05 and the wait must end there, not a frame later.
    frames(2);
    EXPECT_EQ(host->log.size(), 1u);
    frames(1);
    EXPECT_EQ(host->log.back(), "seconds");
}

TEST_F(RoutineTest, EndOfFrameConditionAndNestedWaits) {
    host->startRoutine(host->EndOfFrame());
    host->startRoutine(host->Until());
    auto parent = host->startRoutine(host->Parent());
    frames(1);
    // The flag is still false and the child has 0.1 s to wait, so the end of frame wait is the
    // only one over after one frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"eof"}));
    host->flag = true;
    frames(1);
    EXPECT_EQ(host->log.back(), "until");
    // Twelve frames in all, about 0.2 s, are well past the child's 0.1 s.
    frames(10);
    EXPECT_EQ(host->log, (std::vector<std::string>{"eof", "until", "child", "parent"}));
    EXPECT_FALSE(parent.isRunning());
}

TEST_F(RoutineTest, StopFromInsideEndsAtTheNextWaitAndStoppingTwiceIsHarmless) {
    host->self = host->startRoutine(host->StopsItself());
    frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(host->self.isRunning());
    // The routine has already ended, so both calls meet nothing to stop and must simply return.
    host->stopRoutine(host->self);
    host->stopAllRoutines();
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheComponentDoesNot) {
    auto ticking = host->startRoutine(host->Frames());
    host->setEnabled(false);
    frames(2);
    EXPECT_TRUE(ticking.isRunning());
    // One tick from the start and two from the frames, even though the component was disabled for
    // both.
    EXPECT_EQ(host->ticks, 3);
    host->setEnabled(true);
    host->gameObject().setActive(false);
    // Checked before any frame runs: deactivation ends the routine within setActive.
    EXPECT_FALSE(ticking.isRunning());
    host->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(host->ticks, 3) << "showing the object again does not restart it";
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnObjectRunsOnToItsNextWaitAndEnds) {
    auto h = host->startRoutine(host->HidesOwnObject());
    // Both entries are there as soon as startRoutine returns, because hiding the object and
    // reaching the next wait are part of the first step.
    EXPECT_EQ(host->log, (std::vector<std::string>{"hide", "goes on to the next wait"}));
    EXPECT_FALSE(h.isRunning());
    // Showing the object again must not revive the routine; a resumed one would add "never" as a
    // third entry.
    host->gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(RoutineTest, ParentEndsAtItsWaitWhenTheChildHidesTheOwnerOrStopsAllInItsFirstStep) {
    for (bool hiding : {true, false}) {
        TestWorld w;
        auto* h = w.world.createGameObject("H").addComponent<Host>();
        // The child's first step runs within this call, so the parent has ended by the time its
        // handle is returned. "after the child" must not be logged, neither now nor in later
        // frames.
        auto parent = h->startRoutine(h->WaitsOn(hiding));
        EXPECT_EQ(h->log, (std::vector<std::string>{"before"})) << "hiding " << hiding;
        EXPECT_FALSE(parent.isRunning()) << "hiding " << hiding;
        // Matters for the hiding round; in the other the object was never deactivated.
        h->gameObject().setActive(true);
        w.frames(3);
        EXPECT_EQ(h->log, (std::vector<std::string>{"before"})) << "hiding " << hiding;
        // Parent and child must both be gone from the world's count, not merely marked as stopped.
        EXPECT_EQ(w.world.liveRoutineCount(), 0u);
    }
}

// Due routines resume in the order they were started; one whose awaited routine ends earlier in the same pass
// resumes in that pass, one the pass has already gone by resumes in the next frame.
TEST_F(RoutineTest, DueRoutinesResumeInStartOrderWithinAPass) {
    struct Order : Component {
        std::vector<std::string> log;
        RoutineHandle first, last;
        Routine Step(const char* name) {
            co_await NextFrame{};
            log.push_back(name + std::string("@") + std::to_string(Time::frameCount()));
        }
        // Takes a pointer to the handle because the routine it names may not be started yet. With
        // aFrameFirst the handle is read one frame later, when the test has filled it in.
        Routine After(RoutineHandle* h, const char* name, bool aFrameFirst) {
            if (aFrameFirst) co_await NextFrame{};
            co_await *h;
            log.push_back(name + std::string("@") + std::to_string(Time::frameCount()));
        }
        Routine Timer() {
            // A wait of zero seconds still gives up the current step, so the timer resumes in
            // frame 1 and not inside startRoutine.
            co_await WaitForSeconds(0);
            log.push_back("timer@" + std::to_string(Time::frameCount()));
        }
    };
    auto* o = tw.world.createGameObject("O").addComponent<Order>();
    o->first = o->startRoutine(o->Step("first"));
    o->startRoutine(o->After(&o->first, "after first", false));
    o->startRoutine(o->Timer());
    o->startRoutine(o->After(&o->last, "before last", true));  // waits on a routine started after it
    // In frame 1 "before last" wakes and starts to wait on this routine, which ends later in the
    // same pass. The pass is already beyond "before last", so that one logs in frame 2. "after
    // first" stands behind the routine it waits on and so logs in frame 1.
    o->last = o->startRoutine(o->Step("last"));
    frames(3);
    EXPECT_EQ(o->log, (std::vector<std::string>{"first@1", "after first@1", "timer@1", "last@1", "before last@2"}));
}

TEST_F(RoutineTest, NextFrameWaitsFiledOutOfStartOrderStillResumeInStartOrder) {
    struct Order : Component {
        std::vector<std::string> log;
        Routine Step(const char* name, bool endOfFrameFirst) {
            // In frame 1 "later" files its second wait during the routine pass, "earlier" only at
            // the end of the frame. Both are due in frame 2, where start order has to win over
            // filing order.
            if (endOfFrameFirst) co_await WaitForEndOfFrame{};  // files its next wait after the other's
            else co_await NextFrame{};
            co_await NextFrame{};
            log.push_back(name + std::string("@") + std::to_string(Time::frameCount()));
        }
    };
    auto* o = tw.world.createGameObject("O").addComponent<Order>();
    o->startRoutine(o->Step("earlier", true));
    o->startRoutine(o->Step("later", false));
    frames(3);
    EXPECT_EQ(o->log, (std::vector<std::string>{"earlier@2", "later@2"}));
}

TEST_F(RoutineTest, DestroyEndsRoutinesAndTheHandleReportsIt) {
    auto h = host->startRoutine(host->Frames());
    destroy(&host->gameObject());
    // Destruction takes effect at the end of this frame. The handle outlives the component and
    // must still answer.
    frames(1);
    EXPECT_FALSE(h.isRunning());
    frames(2);  // nothing resumes into the freed component (ASan would tell)
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    // Started before the good one, so in the frame of the throw the pass still has a routine to
    // resume after it.
    auto bad = host->startRoutine(host->Throws());
    auto good = host->startRoutine(host->Frames());
    frames(3);
    EXPECT_FALSE(bad.isRunning());
    EXPECT_TRUE(good.isRunning());
    EXPECT_TRUE(tw.world.log().contains("parse failed"));
}

// Routines ended at a wait free what the routine holds exactly once (ASan
// reports a double free otherwise); conditions capture plain pointers only.
TEST_F(RoutineTest, RoutinesEndedAtTheirWaitsFreeWhatTheyHoldOnce) {
    struct Waiter : Component {
        Routine OnCondition(std::shared_ptr<int> shared) {
            // The parameter lives in the coroutine's frame and keeps the int alive for as long as
            // the routine exists, so the condition can use a plain pointer.
            int* value = shared.get();
            co_await WaitUntil([value] { return *value > 10; });
        }
        Routine OnWhile(std::shared_ptr<int> shared) {
            int* value = shared.get();
            co_await WaitWhile([value] { return *value < 10; });
        }
        Routine Forever() {
            for (;;) co_await NextFrame{};
        }
        // The handle is a temporary that the language keeps in the suspended coroutine until the
        // wait ends, so ending the routine here has to release it too.
        Routine OnTemporaryHandle() { co_await startRoutine(Forever()); }
    };
    auto* w = tw.world.createGameObject("W").addComponent<Waiter>();
    auto shared = std::make_shared<int>(0);
    w->startRoutine(w->OnCondition(shared));
    w->startRoutine(w->OnWhile(shared));
    auto outer = w->startRoutine(w->OnTemporaryHandle());
    frames(2);
    EXPECT_TRUE(outer.isRunning());
    // The value 0 is neither above 10 nor outside the while condition, so both routines are still
    // waiting and each holds its copy.
    EXPECT_EQ(shared.use_count(), 3);  // the test and the two routines
    w->gameObject().setActive(false);
    // The copies are freed inside setActive, with no frame in between. The frames at the end check
    // that nothing tries to resume the ended routines.
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_FALSE(outer.isRunning());
    frames(2);
}

// The call still returns a handle, but one that is not running, and the refusal is logged.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject().setActive(false);
    auto h = host->startRoutine(host->Frames());
    EXPECT_FALSE(h.isRunning());
    EXPECT_TRUE(tw.world.log().contains("inactive"));
}

// Frame order: physics steps before update, routines after update, late update after routines.
TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
    struct Probe : Component {
        std::vector<std::string>* out;
        void fixedUpdate() override { out->push_back("fixed"); }
        void update() override { out->push_back("update"); }
        void lateUpdate() override { out->push_back("late"); }
        Routine R() {
            for (;;) {
                // Waiting for the next frame and then for its end puts one entry in each of the
                // two places where routines resume within a frame.
                co_await NextFrame{};
                out->push_back("routine");
                co_await WaitForEndOfFrame{};
                out->push_back("eof");
            }
        }
    };
    struct Sys : EngineSystem {
        // Has to be set before the first frame, since the hooks write through it.
        std::vector<std::string>* out;
        void beginFrame() override { out->push_back("input"); }
        void physicsStep(float) override { out->push_back("sim"); }
        void uiEvents() override { out->push_back("ui"); }
        void afterLateUpdate() override { out->push_back("scenes"); }
        void render() override { out->push_back("render"); }
    };
    std::vector<std::string> out;
    TestWorld tw;
    tw.world.addSystem<Sys>().out = &out;
    // A fixed step as long as a frame gives one physics step per frame, so "fixed" and "sim"
    // appear once each.
    tw.world.time().fixedDeltaTime = 1.0f / 60.0f;
    auto* p = tw.world.createGameObject("P").addComponent<Probe>();
    p->out = &out;
    // A frame is run before measuring, and its entries are cleared below. The routine is started
    // after it, so its first wait ends in the measured frame.
    tw.frames(1);
    p->startRoutine(p->R());
    out.clear();
    // Posted work runs at the head of the next frame, even before input.
    tw.world.post([&] { out.push_back("queue"); });
    tw.frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"queue", "input", "fixed", "sim", "ui", "update", "routine", "late",
                                             "scenes", "render", "eof"}));
    out.clear();
    tw.world.time().timeScale = 0;
    tw.frames(1);
    EXPECT_EQ(std::count(out.begin(), out.end(), "fixed"), 0) << "no physics step at time scale 0";
    // Time scale 0 stops the physics steps, but interface events are still handled once in the
    // frame.
    EXPECT_EQ(std::count(out.begin(), out.end(), "ui"), 1);
}

}  // namespace
