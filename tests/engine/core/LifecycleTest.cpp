/*
 * Checks in which order and how often the engine calls component hooks while scenes load, objects
 * are shown, hidden, moved or destroyed, and callbacks throw. Tracer components write "label.hook"
 * entries through note() into the vector that g_trace points to, which belongs to the running
 * LifecycleTest fixture. A test loads a scene or creates objects, steps frames, and compares what
 * take() returns. Since take() also empties the trace, each comparison covers only what happened
 * after the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "tests/support/TestWorld.h"

namespace {
// Points into the current fixture and is null between tests. It is global because components
// loaded from a scene have no other way to reach the test.
std::vector<std::string>* g_trace = nullptr;

void note(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Records each hook it receives and can, by flags set in the scene, destroy, hide or spawn at
// awkward moments. The label has to be set before awake for that entry to carry it; scene fields
// are, while a label assigned after addComponent comes too late.
class Tracer : public Component {
public:
    std::string label;
    bool destroySelfAtAwake = false;
    bool hideSelfAtAwake = false;
    bool destroyComponentAtAwake = false;
    std::string spawnAtStart;  // label of a Tracer made on a new object inside start
    void awake() override {
        note(label + ".awake");
        // The object is only marked here and goes later, so the rest of awake still runs on a live
        // component.
        if (destroySelfAtAwake) destroy(&gameObject());
        if (hideSelfAtAwake) gameObject().setActive(false);
        if (destroyComponentAtAwake) destroy(this);
    }
    void onEnable() override { note(label + ".enable"); }
    void start() override {
        note(label + ".start");
        if (!spawnAtStart.empty()) {
            // addComponent runs awake before it returns, so that entry has an empty label; start
            // and the later hooks carry the name.
            auto* t = World::current().createGameObject(spawnAtStart).addComponent<Tracer>();
            t->label = spawnAtStart;
        }
    }
    void fixedUpdate() override { note(label + ".fixed"); }
    void update() override { note(label + ".update"); }
    void lateUpdate() override { note(label + ".late"); }
    void onDisable() override { note(label + ".disable"); }
    void onDestroy() override { note(label + ".destroy"); }
};

// Runs before main and makes the type and its fields known to the scene loader. A field left out
// here is refused in a scene, even if the class has it.
const auto reg = ComponentType<Tracer>("Tracer").field("label", &Tracer::label)
                     .field("destroySelfAtAwake", &Tracer::destroySelfAtAwake)
                     .field("hideSelfAtAwake", &Tracer::hideSelfAtAwake)
                     .field("destroyComponentAtAwake", &Tracer::destroyComponentAtAwake)
                     .field("spawnAtStart", &Tracer::spawnAtStart);

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> trace;
    TestWorld tw;
    // The members are built before this body runs, so a hook called while the world is set up
    // would go unrecorded.
    LifecycleTest() { g_trace = &trace; }
    // The body runs before the members are destroyed, so hooks called while tw is torn down write
    // nothing into the trace.
    ~LifecycleTest() override { g_trace = nullptr; }
    std::vector<std::string> take() {
        auto t = trace;
        trace.clear();
        return t;
    }
};

// Scene order is depth first: a, b1, b2, c, d. C starts inactive, so c appears in a trace only
// once a test shows it.
const char* kTree = R"({"objects": [
  {"name": "A", "components": [{"type": "Tracer", "label": "a"}],
   "children": [{"name": "B", "components": [{"type": "Tracer", "label": "b1"}, {"type": "Tracer", "label": "b2"}]},
                {"name": "C", "active": false, "components": [{"type": "Tracer", "label": "c"}]}]},
  {"name": "D", "components": [{"type": "Tracer", "label": "d"}]}
]})";

TEST_F(LifecycleTest, LoadRunsCreationAndEnablePerComponentThenStartsAfterAllCreations) {
    tw.loadInline("Main", kTree);
    // c is missing because its object is inactive: awake waits for the first activation. Each
    // component gets awake and enable together before the next one has its turn.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.enable", "b1.awake", "b1.enable", "b2.awake",
                                                "b2.enable", "d.awake", "d.enable"}));
    tw.world.time().fixedDeltaTime = 1.0f / 60.0f;  // one physics step per frame
    tw.frames(1);
    // Each hook goes through the whole scene before the next hook begins, with all starts ahead of
    // the first fixed step.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b1.start", "b2.start", "d.start", "a.fixed", "b1.fixed",
                                                "b2.fixed", "d.fixed", "a.update", "b1.update", "b2.update",
                                                "d.update", "a.late", "b1.late", "b2.late", "d.late"}));
}

TEST_F(LifecycleTest, ActivationCallbacksRunOnlyOnRealChangesParentsFirst) {
    tw.loadInline("Main", kTree);
    tw.frames(1);
    // Drops the entries from loading and the first frame.
    take();
    GameObject* a = tw.obj("A");
    GameObject* c = tw.obj("A/C");
    c->setActive(true);  // never active before: creation now, start next frame
    EXPECT_EQ(take(), (std::vector<std::string>{"c.awake", "c.enable"}));
    a->setActive(false);
    // c is included although only its grandparent's flag path changed: hiding A makes everything
    // active below it inactive.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.disable", "b1.disable", "b2.disable", "c.disable"}));
    c->setActive(false);  // own flag changes, hierarchy state does not
    EXPECT_TRUE(take().empty());
    a->setActive(true);
    // c stays out because its own flag was cleared while A was hidden, and there is no second
    // awake for the others.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.enable", "b1.enable", "b2.enable"}));
    tw.frames(1);
    auto t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "c.start"), 0) << "c is hidden again, it has not started";
    EXPECT_EQ(std::count(t.begin(), t.end(), "a.start"), 0) << "start runs once";
}

TEST_F(LifecycleTest, DestroyedOrHiddenDuringCreationGetsNoStart) {
    tw.loadInline("Main", R"({"objects": [
      {"name": "Dup", "components": [{"type": "Tracer", "label": "dup", "destroySelfAtAwake": true}]},
      {"name": "Shy", "components": [{"type": "Tracer", "label": "shy", "hideSelfAtAwake": true}]}]})");
    // The second frame would reveal a start that was merely put off.
    tw.frames(2);
    auto t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "dup.start"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "dup.enable"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "shy.start"), 0);
    // awake did run, so destroy is still called, even though enable never was.
    EXPECT_EQ(std::count(t.begin(), t.end(), "dup.destroy"), 1);
    EXPECT_EQ(tw.obj("Dup"), nullptr);
}

TEST_F(LifecycleTest, ComponentDestroyedInItsAwakeBeforeTheFirstFrameNeverStartsOrUpdates) {
    tw.loadInline("Main", R"({"objects": [
      {"name": "Obj", "components": [{"type": "Tracer", "label": "gone", "destroyComponentAtAwake": true},
                                     {"type": "Tracer", "label": "stays"}]}]})");
    tw.world.time().fixedDeltaTime = 1.0f / 60.0f;
    tw.frames(2);
    auto t = take();
    for (const char* hook : {"gone.start", "gone.fixed", "gone.update", "gone.late"})
        EXPECT_EQ(std::count(t.begin(), t.end(), hook), 0) << hook;
    EXPECT_EQ(std::count(t.begin(), t.end(), "gone.destroy"), 1);
    // Once per frame: the loss of a neighbour on the same object costs this component nothing.
    EXPECT_EQ(std::count(t.begin(), t.end(), "stays.update"), 2);
    EXPECT_EQ(tw.obj("Obj")->getComponents<Tracer>().size(), 1u);
}

TEST_F(LifecycleTest, ObjectMadeInsideAnotherStartStartsInTheNextFrame) {
    tw.loadInline("Main", R"({"objects": [{"name": "Spawner", "components": [
      {"type": "Tracer", "label": "spawner", "spawnAtStart": "spawned"}]}]})");
    tw.frames(1);
    auto first = take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "spawner.start"), 1);
    ASSERT_NE(tw.obj("spawned"), nullptr);
    // The object exists by the end of the first frame, but joins the hooks only in the next one.
    // This keeps a start that spawns from extending the round of starts it is part of.
    EXPECT_EQ(std::count(first.begin(), first.end(), "spawned.start"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "spawned.update"), 0);
    tw.frames(1);
    auto second = take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "spawned.start"), 1);
    EXPECT_LT(std::find(second.begin(), second.end(), "spawned.start"),
              std::find(second.begin(), second.end(), "spawned.update"));
}

// The frame calls a hook only on components whose class overrides it, however the override is reached.
TEST_F(LifecycleTest, EveryOverrideOfAFrameHookIsCalledInSceneOrderAfterMoves) {
    // The four types reach a hook in different ways: Base overrides update itself, Derived only
    // inherits that override, Hidden overrides lateUpdate privately, and Plain overrides nothing.
    // A private override cannot be named from outside its class, yet it must still be called.
    struct Base : Component {
        std::string label;
        void update() override { note(label + ".update"); }
    };
    struct Derived : Base {};
    struct Hidden : Component {
        std::string label;
    private:
        void lateUpdate() override { note(label + ".late"); }
    };
    struct Plain : Component {};
    GameObject& a = tw.world.createGameObject("A");
    GameObject& b = tw.world.createGameObject("B");
    a.addComponent<Derived>()->label = "derived";
    b.addComponent<Hidden>()->label = "hidden";
    b.addComponent<Plain>();
    // Here the component arrives as a finished instance, not through the typed addComponent, so
    // its hooks must be found from the object itself.
    auto* made = static_cast<Base*>(b.addComponentInstance(std::make_unique<Base>(), true));
    made->label = "made";
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"derived.update", "made.update", "hidden.late"}));
    a.transform().setParent(&b.transform());  // A now comes after B's own components
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"made.update", "derived.update", "hidden.late"}));
    destroy(made);
    tw.frames(1);
    // Destruction waits for the end of the frame, so this frame may still hold made.update. Its
    // trace is dropped and the next one is compared.
    take();
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"derived.update", "hidden.late"}));
    // An object without hooks joins in the middle of the order; a hook added to it later still runs in order.
    tw.world.createGameObject("C").addComponent<Base>()->label = "c";
    GameObject& plain = tw.world.createGameObject("P");
    plain.addComponent<Plain>();
    // P now hangs below A, so its place is after derived and before c, though it was created last.
    plain.transform().setParent(&a.transform());
    tw.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"derived.update", "c.update", "hidden.late"}));
    plain.addComponent<Base>()->label = "p";
    tw.frames(1);
    // p runs before c: order follows the place in the scene, not the time at which a component was
    // added.
    EXPECT_EQ(take(), (std::vector<std::string>{"derived.update", "p.update", "c.update", "hidden.late"}));
}

TEST_F(LifecycleTest, FindsInChildrenHideAChildDestroyedEarlierInTheFrame) {
    tw.loadInline("Main", R"({"objects": [{"name": "P", "children": [
      {"name": "Doomed", "components": [{"type": "Tracer", "label": "doomed"}]},
      {"name": "Kept", "components": [{"type": "Tracer", "label": "kept"}]}]}]})");
    tw.frames(1);
    GameObject* p = tw.obj("P");
    GameObject* doomed = tw.obj("P/Doomed");
    Tracer* kept = tw.obj("P/Kept")->getComponent<Tracer>();
    // No frame is run after this, so the object still exists, and the finds have to leave it out
    // by its mark.
    destroy(doomed);
    EXPECT_EQ(p->findChild("Doomed"), nullptr);
    for (bool includeInactive : {false, true}) {
        EXPECT_EQ(p->getComponentInChildren<Tracer>(includeInactive), kept) << "includeInactive " << includeInactive;
        EXPECT_EQ(p->getComponentsInChildren<Tracer>(includeInactive), std::vector<Tracer*>{kept});
        // Even a search that begins at the doomed object itself finds nothing.
        EXPECT_EQ(doomed->getComponentInChildren<Tracer>(includeInactive), nullptr);
    }
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    tw.loadInline("Main", kTree);
    tw.frames(1);
    take();
    GameObject* a = tw.obj("A");
    Ref<GameObject> ra = a;
    Ref<Tracer> rb = tw.obj("A/B")->getComponent<Tracer>();
    destroy(a);
    EXPECT_TRUE(ra) << "still there until the end of the frame";
    EXPECT_EQ(tw.world.find("A"), nullptr) << "but hidden from finds at once";
    // destroy() itself calls no hook; disable and destroy come with the frame that follows.
    EXPECT_TRUE(take().empty());
    tw.frames(1);
    auto t = take();
    EXPECT_FALSE(ra);
    // Only A was destroyed by name. The handle to a component on its child empties as well, since
    // the children go with it.
    EXPECT_FALSE(rb);
    // The doomed object still ran its frame, then went: disable before destroy.
    auto pos = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    // pos gives the index in the trace; an entry that is absent gives t.size(), beyond the present
    // ones.
    EXPECT_LT(pos("a.update"), pos("a.disable"));
    EXPECT_LT(pos("a.disable"), pos("a.destroy"));
    EXPECT_LT(pos("b1.disable"), pos("b1.destroy"));
    EXPECT_EQ(std::count(t.begin(), t.end(), "c.destroy"), 0) << "never created, so no destroy callback";
}

TEST_F(LifecycleTest, ObjectAddedAtRunTimeStartsInTheNextFrame) {
    tw.loadInline("Main", kTree);
    tw.frames(1);
    take();
    GameObject& g = tw.world.createGameObject("Late");
    g.addComponent<Tracer>()->label = "late";
    // awake ran inside addComponent with an empty label; the rest sees the label.
    tw.frames(1);
    auto t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "late.start"), 1);
    // Both fall in the same frame, with start ahead of the first update.
    EXPECT_LT(std::find(t.begin(), t.end(), "late.start"), std::find(t.begin(), t.end(), "late.update"));
}

// The message must name the file, made from the scene name as "Broken.json", and, for an unknown
// field or type, the path of the object from the root, such as Root/Kid.
TEST_F(LifecycleTest, SceneWithUnknownFieldOrTypeIsRefusedNamingFileAndObject) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Tracer", "colour": 1}]}]}]})",
         "Root/Kid: unknown field 'colour' of Tracer"},
        {R"({"objects": [{"name": "Root", "components": [{"type": "NoSuchThing"}]}]})",
         "Root: unknown component type 'NoSuchThing'"},
        {R"({"objects": [{"name": "Root", "components": [{"type": "Tracer", "label": 5}]}]})", "expected a string"},
    };
    for (const auto& c : cases) {
        try {
            tw.loadInline("Broken", c.json);
            // Reached only when the load did not throw.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndCutsOnlyThatHandler) {
    struct Thrower : Component {
        int updates = 0;
        void update() override {
            // Counted before the throw, so updates gives the number of calls, not of those that
            // finished.
            ++updates;
            throw std::runtime_error("bad number");
        }
    };
    GameObject& g = tw.world.createGameObject("T");
    auto* t = g.addComponent<Thrower>();
    auto* tr = g.addComponent<Tracer>();
    tr->label = "after";
    tw.frames(2);
    // Two frames, two calls: throwing does not take the component out of later frames.
    EXPECT_EQ(t->updates, 2);
    EXPECT_TRUE(tw.world.log().contains("bad number"));
    // This tracer sits behind the thrower on the same object, so the exception must not have ended
    // the round of updates.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.update"), 2);
}
}  // namespace
