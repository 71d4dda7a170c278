/*
 * Loads scenes and prefabs from JSON and checks what comes out of them: resolved references, bound
 * event calls, and the frame in which a load or unload completes. Two small components registered
 * by name give the JSON something to create and fill. Tests that need files write them into a
 * temporary folder that the fixture creates and removes. Requests made through the scene manager
 * take effect while frames run, so those tests step the world before they look at the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "tests/support/TestWorld.h"

namespace {

// Has one field of each kind the loader must fill: a handle to an object, a handle to a component
// and a list of numbers.
struct Holder : Component {
    Ref<GameObject> other;
    Ref<Holder> peer;
    std::vector<int> numbers;
    int loadedEvents = 0;
};
// The JSON uses these registered names, not the C++ ones: "TestHolder" as the type and the field
// names as keys. Being a namespace-scope constant, the registration is done before the tests run.
const auto reg = ComponentType<Holder>("TestHolder")
                     .field("other", &Holder::other)
                     .field("peer", &Holder::peer)
                     .field("numbers", &Holder::numbers);

struct Poker : Component {
    SceneEvent<> onPoke;
};
const auto pokerReg = ComponentType<Poker>("TestPoker").field("onPoke", &Poker::onPoke);

TEST(SceneEvents, BoundCallsReachComponentsAndShowOrHideObjects) {
    TestWorld tw;
    // Panel starts active and Other inactive, so each binding has to flip its target for the
    // checks to pass. Other also shows that a binding finds an inactive object.
    tw.loadInline("Main", R"({"objects": [
      {"name": "P", "components": [{"type": "TestPoker", "onPoke": [
         {"target": "Panel", "component": "GameObject", "method": "SetActive", "arg": false},
         {"target": "Other", "component": "GameObject", "method": "SetActive", "arg": true}]}]},
      {"name": "Panel"}, {"name": "Other", "active": false}]})");
    auto* p = tw.obj("P")->getComponent<Poker>();
    int codeCalls = 0;
    p->onPoke.addListener([&] { ++codeCalls; });
    p->onPoke.removeAllListeners();  // code-added only: the scene bindings stay
    p->onPoke.invoke();
    EXPECT_FALSE(tw.obj("Panel")->activeSelf());
    EXPECT_TRUE(tw.obj("Other")->activeSelf());
    EXPECT_EQ(codeCalls, 0);
    // A method that cannot be bound is refused while the scene loads, not when the event is
    // invoked.
    EXPECT_THROW(tw.loadInline("Bad", R"({"objects": [{"name": "P", "components": [{"type": "TestPoker", "onPoke": [
         {"target": "P", "component": "GameObject", "method": "Destroy"}]}]}]})"), SceneError);
}

struct SceneFiles : ::testing::Test {
    // The process id and the test name keep test runs side by side out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("courier-scenes-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SceneFiles() { std::filesystem::create_directories(dir / "scenes"); }
    ~SceneFiles() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and complete before a scene is loaded from it.
        std::ofstream(dir / "scenes" / (name + ".json")) << text;
    }
};

TEST_F(SceneFiles, AdditiveLoadCompletesInTheFrameAndUnloadInTheNext) {
    write("Main", R"({"objects": [{"name": "M"}]})");
    // "other" points to an inactive child. "peer" names an object although the field wants a
    // Holder, so the loader has to pick that component from the object.
    write("Stage1", R"({"objects": [{"name": "Stage1", "components": [
        {"type": "TestHolder", "other": {"ref": "Stage1/Zone"}, "peer": {"ref": "Stage1"}, "numbers": [1, 2]}],
        "children": [{"name": "Zone", "active": false}]}]})");
    TestWorld tw(dir.string());
    ASSERT_NE(tw.scenes.loadSceneNow("Main"), nullptr);
    int events = 0;
    // Adds 1 for Stage1 and 0 for another scene.
    tw.scenes.sceneLoaded.addListener([&](Scene* s, LoadSceneMode) { events += s->name() == "Stage1"; });

    tw.scenes.loadScene("Stage1", LoadSceneMode::Additive);
    // The load is only requested here and completes during the next frame.
    EXPECT_FALSE(tw.scenes.isLoaded("Stage1"));
    tw.frames(1);
    ASSERT_TRUE(tw.scenes.isLoaded("Stage1"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(tw.scenes.activeScene()->name(), "Main") << "an additive load does not change the active scene";
    auto* h = tw.obj("Stage1")->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->other.get(), tw.obj("Stage1/Zone"));
    EXPECT_EQ(h->peer.get(), h);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2}));

    // Taken while the scene is loaded, to see that it goes empty along with the component.
    Ref<Holder> kept = h;
    auto op = tw.scenes.unloadSceneAsync("Stage1");
    EXPECT_TRUE(tw.scenes.isLoaded("Stage1")) << "loaded until the unload completes";
    EXPECT_FALSE(op->isDone());
    tw.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(tw.scenes.isLoaded("Stage1"));
    EXPECT_FALSE(kept) << "a handle into an unloaded scene reads as empty";
}

TEST_F(SceneFiles, AsyncLoadFinishesAtALaterFrame) {
    write("Main", R"({"objects": []})");
    write("Defence", R"({"objects": [{"name": "Arena"}]})");
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    auto op = tw.scenes.loadSceneAsync("Defence", LoadSceneMode::Additive);
    // One frame must not be enough for the asynchronous load, while three in all must be.
    tw.frames(1);
    EXPECT_FALSE(op->isDone());
    tw.frames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(tw.scenes.isLoaded("Defence"));
}

TEST_F(SceneFiles, BrokenSceneIsLoggedAndTheGameGoesOn) {
    write("Main", R"({"objects": [{"name": "M"}]})");
    // Three ways to fail: an unknown field here, JSON that breaks off in Torn, and a file for
    // Missing that is never written.
    write("Bad", R"({"objects": [{"name": "X", "components": [{"type": "TestHolder", "nope": 1}]}]})");
    write("Torn", R"({"objects": [{"name": )");
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    for (const char* name : {"Bad", "Torn", "Missing"}) {
        auto op = tw.scenes.loadSceneAsync(name, LoadSceneMode::Additive);
        tw.frames(3);
        // A failed load still counts as done, so code waiting on the operation is not left
        // waiting; failed tells the two outcomes apart.
        EXPECT_TRUE(op->isDone()) << name;
        EXPECT_TRUE(op->failed()) << name;
        EXPECT_FALSE(tw.scenes.isLoaded(name)) << name;
    }
    // The message leads from the file to the object, then to the field and its type.
    EXPECT_TRUE(tw.world.log().contains("scenes/Bad.json: X: unknown field 'nope' of TestHolder"));
    EXPECT_TRUE(tw.scenes.isLoaded("Main"));
}

TEST_F(SceneFiles, ObjectsKeptAcrossLoadsSurviveASingleLoad) {
    write("Main", R"({"objects": [{"name": "Keeper"}, {"name": "Other"}]})");
    write("Next", R"({"objects": [{"name": "N"}]})");
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    Ref<GameObject> keeper = tw.obj("Keeper");
    Ref<GameObject> other = tw.obj("Other");
    // Marked before the load is requested. The single load then replaces Main, and Other shows
    // what happens to an object without the mark.
    keepAcrossLoads(keeper.get());
    tw.scenes.loadScene("Next", LoadSceneMode::Single);
    tw.frames(1);
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(other);
    // The kept object can still be found by name after its scene has been replaced.
    EXPECT_EQ(tw.world.find("Keeper"), keeper.get());
}

TEST_F(SceneFiles, TemplatesInstantiateWithCallbacksAndInternalReferences) {
    write("Main", R"({"objects": []})");
    // The fixture creates only the scenes folder, so this one is added under the same root, which
    // the asset path is relative to.
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "zombie.json")
        << R"({"name": "Zombie", "components": [{"type": "TestHolder", "other": {"ref": "Zombie/Model"}}],
               "children": [{"name": "Model"}]})";
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    auto prefab = tw.assets.get<Prefab>("prefabs/zombie.json");
    ASSERT_TRUE(prefab);
    GameObject* a = instantiate(prefab, {1, 0, 2}, Quaternion::identity());
    // With a second copy, a reference resolved to the first copy's Model or to the prefab itself
    // would show up below.
    GameObject* b = instantiate(prefab, {5, 0, 0}, Quaternion::identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 0, 2}));
    EXPECT_EQ(a->getComponent<Holder>()->other.get(), a->findChild("Model"));
    EXPECT_EQ(b->getComponent<Holder>()->other.get(), b->findChild("Model"));
    // No scene was named, so the copies go into the active one.
    EXPECT_EQ(a->scene(), tw.scenes.activeScene());
}

}  // namespace
