/*
 * Runs the scene loader on files written to a temporary folder and checks what it refuses, what it
 * logs and what stays loaded afterwards. The fixture writes a minimal Main scene, and each test
 * adds its own JSON before asking a TestWorld rooted at that folder to load it. A refused load
 * must leave no scene behind and must log a message naming the file and the spot. The last test
 * follows the active scene through unloads while one object is kept across loads.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "tests/support/TestWorld.h"

namespace {

// Scene and template files in a folder of their own.
struct SceneLoad : ::testing::Test {
    // The process id and the test name both go into the path, so tests running in parallel
    // processes don't write over each other or delete each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("courier-load-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SceneLoad() {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        write("scenes/Main.json", R"({"objects": [{"name": "M"}]})");
    }
    // Removes the folder with everything in it, so no scene file written by one test is there for
    // the next.
    ~SceneLoad() override { std::filesystem::remove_all(dir); }
    void write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
};

// Builds the JSON text of depth objects named N, one inside the other, around a single Leaf.
// nested(2) gives N holding N holding Leaf, three levels in all; nested(0) gives just the Leaf.
// The second loop closes each children array and its object.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Four scenes that could recurse without end or too far must each fail as an ordinary load error,
// with Main still loaded and later loads still working.
TEST_F(SceneLoad, RecursiveTemplatesAndDeepNestingAreRefusedAndTheGameGoesOn) {
    write("prefabs/self.json", R"({"name": "Self", "children": [{"template": "prefabs/self.json"}]})");
    write("prefabs/a.json", R"({"name": "A", "children": [{"name": "Slot", "children": [{"template": "prefabs/b.json"}]}]})");
    write("prefabs/b.json", R"({"name": "B", "children": [{"template": "prefabs/a.json", "name": "Again"}]})");
    // Here the root itself is the reference, so the cycle shows up before any object has a name;
    // the expected message therefore says GameObject.
    write("prefabs/top.json", R"({"template": "prefabs/top.json"})");
    write("scenes/Self.json", R"({"objects": [{"name": "Root", "children": [{"template": "prefabs/self.json"}]}]})");
    write("scenes/Cycle.json", R"({"objects": [{"template": "prefabs/a.json"}]})");
    write("scenes/Top.json", R"({"objects": [{"template": "prefabs/top.json"}]})");
    write("scenes/Deep.json", R"({"objects": [)" + nested(20000) + "]}");
    write("scenes/Fine.json", R"({"objects": [)" + nested(200) + "]}");
    struct Case {
        const char* scene;
        // A part of the message is enough. The cycle cases spell out the whole chain, and for
        // Cycle the file named is b.json, where the reference closing the loop stands, not the
        // a.json the scene asked for.
        const char* expect;
    } cases[] = {
        {"Self", "prefabs/self.json: Self/Self: template cycle: prefabs/self.json -> prefabs/self.json"},
        {"Cycle", "prefabs/b.json: B/Again: template cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
        {"Top", "prefabs/top.json: GameObject: template cycle: prefabs/top.json -> prefabs/top.json"},
        {"Deep", "scenes/Deep.json: N/N/N/N"},
    };
    TestWorld tw(dir.string());
    ASSERT_NE(tw.scenes.loadSceneNow("Main"), nullptr);
    for (const auto& c : cases) {
        // Cleared for each case, so a line logged by an earlier failure can't satisfy this one.
        tw.world.log().clear();
        auto op = tw.scenes.loadSceneAsync(c.scene, LoadSceneMode::Additive);
        tw.frames(3);
        EXPECT_TRUE(op->failed()) << c.scene;
        EXPECT_FALSE(tw.scenes.isLoaded(c.scene)) << c.scene;
        EXPECT_TRUE(tw.world.log().contains(c.expect)) << c.scene << ": "
                                                       << (tw.world.log().lines().empty() ? std::string("no log")
                                                                                          : tw.world.log().lines().back().text);
    }
    // Reads the log left by the last case, as each pass clears it first; Deep must stay at the end
    // of the table for this to hold.
    EXPECT_TRUE(tw.world.log().contains("nested deeper than 256 levels"));
    EXPECT_TRUE(tw.scenes.isLoaded("Main"));
    EXPECT_NE(tw.scenes.loadSceneNow("Fine", LoadSceneMode::Additive), nullptr) << "200 levels are fine";

    // A template that includes itself is refused where it is placed at run time too.
    tw.world.log().clear();
    // No scene file is involved on this path: the failure comes back as a null object instead of a
    // failed operation.
    EXPECT_EQ(instantiate(tw.assets.get<Prefab>("prefabs/self.json")), nullptr);
    EXPECT_TRUE(tw.world.log().contains("template cycle"));
}

// One field for each kind of number conversion: a single int, ints in a list, a float and an enum.
struct NumberFields : Component {
    int count = 0;
    std::vector<int> counts;
    float scale = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
};
// Registered during static initialization, before a test runs; these strings are the type and
// field names the JSON below uses.
const auto numbersReg = ComponentType<NumberFields>("NumberFields")
                            .field("count", &NumberFields::count)
                            .field("counts", &NumberFields::counts)
                            .field("scale", &NumberFields::scale)
                            .field("anchor", &NumberFields::anchor);

struct NumberCase {
    const char* fields;
    const char* error;  // empty: loads
};

// A number past an int field's range is refused like any other bad value, naming the file and the field.
TEST_F(SceneLoad, ANumberOutsideAWholeNumberFieldsRangeIsRefusedNamingFileAndField) {
    // Values are cut toward zero before the range counts: 2147483647.5 loads as 2147483647 and
    // -2.9 as -2, while 2147483648.0 is one too many. Some refused values would look valid if
    // merely narrowed to 32 bits: 4294967300 is 2^32 + 4 and would turn into 4, and
    // 18446744073709551615 would turn into -1.
    const std::vector<NumberCase> cases = {
        {R"("count": 3000000000)",
         "scenes/Numbers.json: Root: NumberFields.count: expected a whole number from -2147483648 to 2147483647, not "
         "3000000000"},
        {R"("count": 7.8e75)", "NumberFields.count: expected a whole number from -2147483648 to 2147483647, not 7.8e+75"},
        {R"("count": -2147483649)", "NumberFields.count: expected a whole number"},
        {R"("count": 18446744073709551615)", "NumberFields.count: expected a whole number"},
        {R"("count": 2147483648.0)", "NumberFields.count: expected a whole number"},
        {R"("counts": [1, 2, 1e10])", "NumberFields.counts[2]: expected a whole number"},
        {R"("anchor": 4294967300)", "NumberFields.anchor: enum value 4294967300 is out of range"},
        {R"("scale": "big")", "NumberFields.scale: expected a number"},
        {R"("count": 2147483647, "counts": [-2147483648, 2.9, -2.9])", ""},
        {R"("count": 2147483647.5)", ""},
    };
    TestWorld tw(dir.string());
    ASSERT_NE(tw.scenes.loadSceneNow("Main"), nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const NumberCase& c = cases[i];
        SCOPED_TRACE(c.fields);
        // The first case expects the path scenes/Numbers.json in its message, so it gets the bare
        // name; the others add their index to have a file and a scene of their own.
        const std::string name = i == 0 ? "Numbers" : "Numbers" + std::to_string(i);
        write("scenes/" + name + ".json",
              std::string(R"({"objects": [{"name": "Root", "components": [{"type": "NumberFields", )") + c.fields +
                  "}]}]}");
        tw.world.log().clear();
        Scene* scene = tw.scenes.loadSceneNow(name, LoadSceneMode::Additive);
        if (!*c.error) {
            ASSERT_NE(scene, nullptr);
            auto* n = tw.obj("Root")->getComponent<NumberFields>();
            // Both cases that load give count the largest int, so one check serves them; only one
            // of them fills counts.
            EXPECT_EQ(n->count, 2147483647);
            if (!n->counts.empty()) {
                EXPECT_EQ(n->counts, (std::vector<int>{-2147483648, 2, -2}));
            }
            // Unloaded before the next case, so that looking up Root can't find the object of this
            // one.
            tw.scenes.unloadSceneAsync(name);
            tw.frames(2);
            continue;
        }
        EXPECT_EQ(scene, nullptr);
        EXPECT_FALSE(tw.scenes.isLoaded(name));
        EXPECT_TRUE(tw.world.log().contains(c.error))
            << (tw.world.log().lines().empty() ? std::string("no log") : tw.world.log().lines().back().text);
    }
}

// After a Single load with a kept object, the scene of kept objects is never the active one.
TEST_F(SceneLoad, UnloadingTheActiveSceneFallsBackToAnOrdinaryScene) {
    // Replaces the Main.json written by the fixture, so it has to come before the load.
    write("scenes/Main.json", R"({"objects": [{"name": "Keeper"}]})");
    write("scenes/Next.json", R"({"objects": [{"name": "N"}]})");
    write("scenes/Extra.json", R"({"objects": [{"name": "E"}]})");
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    keepAcrossLoads(tw.obj("Keeper"));
    tw.scenes.loadSceneNow("Next");
    tw.scenes.loadSceneNow("Extra", LoadSceneMode::Additive);
    // Loading Extra additively leaves the active scene as it was.
    ASSERT_EQ(tw.scenes.activeScene()->name(), "Next");

    tw.scenes.unloadSceneAsync("Next");
    tw.frames(1);
    ASSERT_NE(tw.scenes.activeScene(), nullptr);
    EXPECT_EQ(tw.scenes.activeScene()->name(), "Extra") << "the first ordinary loaded scene";

    tw.scenes.unloadSceneAsync("Extra");
    tw.frames(1);
    Scene* active = tw.scenes.activeScene();
    // With no ordinary scene left, either no active scene or a new one is accepted, just not the
    // one holding Keeper.
    EXPECT_TRUE(!active || active->name() != "DontDestroyOnLoad");
    EXPECT_FALSE(tw.scenes.setActiveScene(tw.obj("Keeper")->scene()));
    // Held through a Ref because the object is destroyed by the load below: the Ref then tests
    // false, where a plain pointer would dangle.
    Ref<GameObject> made = &tw.world.createGameObject("MadeNow");
    EXPECT_NE(made->scene()->name(), "DontDestroyOnLoad");
    tw.scenes.loadSceneNow("Next");
    EXPECT_FALSE(made) << "an object made at run time goes with the next Single load";
    EXPECT_TRUE(tw.obj("Keeper"));
    EXPECT_EQ(tw.scenes.activeScene()->name(), "Next");
}

}  // namespace
