// A template is built once and copied for each instance: every copy must be the
// object a fresh build of the template's file gives (fields, flags, poses,
// callbacks), with its references inside the template pointing into the copy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "tests/support/TestWorld.h"

namespace {

// The template stores the number 1, which is Angry.
enum class Mood { Calm, Angry };

// References one level down, inside a plain struct and in a list within it. A copy has to redirect
// these as well as the ones held directly by the component.
struct CopyData {
    int n = 0;
    Ref<GameObject> who;
    std::vector<Ref<Transform>> marks;
};

// Has a field for each kind of value a template can carry here: plain values, lists, references to
// objects and components, nested data, an event and a shared asset. A field that copying missed
// would differ from a fresh build or point outside the copy.
struct CopyProbe : Component {
    int i = 0;
    float f = 0;
    std::string s;
    Vec3 v{};
    Quaternion q{};
    Color c{};
    Mood mood = Mood::Calm;
    bool flag = false;
    std::vector<int> list;
    std::vector<bool> bits;
    Ref<GameObject> child;
    Ref<Transform> childTransform;
    Ref<CopyProbe> second;
    std::vector<Ref<GameObject>> many;
    CopyData data;
    std::vector<CopyData> datas;
    SceneEvent<> onPoke;
    std::shared_ptr<Prefab> asset;

    // Not registered as fields, so JSON can't set them; they count the callbacks this very
    // instance has received.
    int awakes = 0, enables = 0, starts = 0, pokes = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void start() override { ++starts; }
    void Poke() { ++pokes; }
};

// Variables in one file are initialized from top to bottom, so CopyData is registered before the
// component whose fields use it.
const auto dataReg = DataType<CopyData>("TemplateCopyTest.CopyData")
                         .field("n", &CopyData::n)
                         .field("who", &CopyData::who)
                         .field("marks", &CopyData::marks);
const auto probeReg = ComponentType<CopyProbe>("CopyProbe")
                          .field("i", &CopyProbe::i)
                          .field("f", &CopyProbe::f)
                          .field("s", &CopyProbe::s)
                          .field("v", &CopyProbe::v)
                          .field("q", &CopyProbe::q)
                          .field("c", &CopyProbe::c)
                          .field("mood", &CopyProbe::mood)
                          .field("flag", &CopyProbe::flag)
                          .field("list", &CopyProbe::list)
                          .field("bits", &CopyProbe::bits)
                          .field("child", &CopyProbe::child)
                          .field("childTransform", &CopyProbe::childTransform)
                          .field("second", &CopyProbe::second)
                          .field("many", &CopyProbe::many)
                          .field("data", &CopyProbe::data)
                          .field("datas", &CopyProbe::datas)
                          .field("onPoke", &CopyProbe::onPoke)
                          .field("asset", &CopyProbe::asset)
                          .method("Poke", &CopyProbe::Poke);

// References are written in several ways: by path from the template's root, by id (#hand), and
// with an index that picks among components of one type. The disabled second probe and the
// inactive Hand check that flags are carried over, and the nested leaf template is given another
// name and position where it is placed.
constexpr const char* kProbe = R"({
  "name": "Probe", "tag": "zombie", "layer": 11,
  "transform": {"position": [1, 2, 3], "euler": [0, 30, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "CopyProbe", "i": 7, "f": 1.5, "s": "hi", "v": [1, 2, 3], "q": {"euler": [10, 20, 30]},
     "c": "#FF8000", "mood": 1, "flag": true, "list": [1, 2, 3], "bits": [true, false],
     "child": {"ref": "Probe/Arm"}, "childTransform": {"ref": "Probe/Arm/Hand"},
     "second": {"ref": "Probe/Arm", "index": 1},
     "many": [{"ref": "Probe"}, {"ref": "#hand"}],
     "data": {"n": 4, "who": {"ref": "Probe/Arm"}, "marks": [{"ref": "Probe/Arm/Hand"}]},
     "datas": [{"n": 1, "who": {"ref": "Probe"}}],
     "onPoke": [{"target": "Probe/Arm", "component": "CopyProbe", "method": "Poke"},
                {"target": "Probe/Arm/Hand", "component": "GameObject", "method": "SetActive", "arg": true}],
     "asset": "prefabs/leaf.json"},
    {"type": "CopyProbe", "enabled": false, "i": 2}
  ],
  "children": [
    {"name": "Arm", "components": [{"type": "CopyProbe", "i": 10}, {"type": "CopyProbe", "i": 11}],
     "children": [{"id": "hand", "name": "Hand", "active": false, "transform": {"position": [0, 1, 0]}}]},
    {"template": "prefabs/leaf.json", "name": "Nested", "transform": {"position": [5, 0, 0]}}
  ]
})";
// The reference says Leaf/Tip although the probe template places this object as Nested, so it must
// be resolved against the template's own root name.
constexpr const char* kLeaf =
    R"({"name": "Leaf", "components": [{"type": "CopyProbe", "i": 99, "child": {"ref": "Leaf/Tip"}}],
        "children": [{"name": "Tip"}]})";

// Gives each test a folder holding the two templates, a plain Main scene, and a Placed scene whose
// only object is the probe template. The files are in place before a test creates its TestWorld on
// the folder.
struct TemplateCopies : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("courier-copy-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TemplateCopies() {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        write("scenes/Main.json", R"({"objects": [{"name": "M"}]})");
        write("scenes/Placed.json", R"({"objects": [{"template": "prefabs/probe.json"}]})");
        write("prefabs/probe.json", kProbe);
        write("prefabs/leaf.json", kLeaf);
    }
    ~TemplateCopies() override { std::filesystem::remove_all(dir); }
    void write(const std::string& path, const std::string& text) { std::ofstream(dir / path) << text; }
};

// Climbs from g through its parents until it meets root. The root counts as inside itself; a null
// g gives false, so an unset reference fails the check.
bool within(const GameObject* g, const GameObject& root) {
    for (; g; g = g->parent())
        if (g == &root) return true;
    return false;
}

// Every reference the probes of a tree hold points into that tree, at the object the template names.
void expectReferencesInto(GameObject& root) {
    // Adds the root's path to each failure message, as the helper runs on several copies in one
    // test.
    SCOPED_TRACE(root.path());
    GameObject* arm = root.findChild("Arm");
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the lines below from
    // using a null pointer.
    ASSERT_TRUE(arm);
    GameObject* hand = arm->findChild("Hand");
    auto* p = root.getComponent<CopyProbe>();
    EXPECT_EQ(p->child.get(), arm);
    EXPECT_EQ(p->childTransform.get(), &hand->transform());
    // Index 1 in the template means the second probe on Arm, the one with i = 11.
    EXPECT_EQ(p->second.get(), arm->getComponents<CopyProbe>()[1]);
    ASSERT_EQ(p->many.size(), 2u);
    EXPECT_EQ(p->many[0].get(), &root);
    EXPECT_EQ(p->many[1].get(), hand);
    EXPECT_EQ(p->data.who.get(), arm);
    ASSERT_EQ(p->data.marks.size(), 1u);
    EXPECT_EQ(p->data.marks[0].get(), &hand->transform());
    ASSERT_EQ(p->datas.size(), 1u);
    EXPECT_EQ(p->datas[0].who.get(), &root);
    ASSERT_EQ(p->onPoke.persistent.size(), 2u);
    // A call bound to a component is found in resolved; one bound to the GameObject itself, such
    // as SetActive, is found in object.
    EXPECT_EQ(p->onPoke.persistent[0].resolved.get(), arm->getComponent<CopyProbe>());
    EXPECT_EQ(p->onPoke.persistent[1].object.get(), hand);
    GameObject* nested = root.findChild("Nested");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->getComponent<CopyProbe>()->child.get(), nested->findChild("Tip"));
    root.forEachInHierarchy(
        [&](GameObject& g) {
            // The checks above cover named spots; this sweep also catches a probe deeper in the
            // tree that still points at the template or at another copy. Probes whose template
            // sets no child hold null, so child is tested first.
            for (CopyProbe* q : g.getComponents<CopyProbe>()) {
                if (q->child) {
                    EXPECT_TRUE(within(q->child.get(), root)) << g.path();
                }
                for (auto& m : q->many) EXPECT_TRUE(within(m.get(), root)) << g.path();
            }
        },
        true);
}

// Compares copies with fresh builds twice, first as loose trees and then in running scenes, and
// finally changes one copy to see that the others don't follow.
TEST_F(TemplateCopies, ACopyIsTheObjectAFreshBuildGives) {
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    auto prefab = tw.assets.get<Prefab>("prefabs/probe.json");
    ASSERT_TRUE(prefab);

    // Out of any scene: the copy of the built tree against a fresh build of the file.
    LoadContext fresh(prefab->path, &tw.assets);
    // The tree is built first, then made known as a root, and the fixups run last: Probe's
    // references name children that appear later in its own JSON.
    auto built = SceneBuilder::buildObject(prefab->root, fresh, "");
    fresh.addRoot(built.get());
    fresh.runFixups();
    LoadContext ctx(prefab->path, &tw.assets);
    // Takes the tree the prefab keeps as its source and gets a context of its own, so its fixups
    // are separate from those of the fresh build.
    auto copy = SceneBuilder::copyObject(prefab->built(&tw.assets), ctx);
    ctx.runFixups();
    // The text dump compares both trees in one go; the lines after it check some values directly,
    // without going through the dump.
    EXPECT_EQ(SceneBuilder::dumpObject(*copy, true), SceneBuilder::dumpObject(*built, true));
    expectReferencesInto(*copy);
    EXPECT_EQ(copy->transform().localRotation(), built->transform().localRotation());
    EXPECT_EQ(copy->transform().localScale(), built->transform().localScale());
    EXPECT_EQ(copy->getComponent<CopyProbe>()->q, built->getComponent<CopyProbe>()->q);
    EXPECT_EQ(copy->getComponent<CopyProbe>()->asset, built->getComponent<CopyProbe>()->asset) << "assets are shared";
    EXPECT_FALSE(copy->getComponents<CopyProbe>()[1]->enabled());
    EXPECT_FALSE(copy->findChild("Arm")->findChild("Hand")->activeSelf());

    // In a scene: an instance against the same template placed by a scene file, callbacks included.
    GameObject* a = instantiate(prefab, {1, 2, 3}, Quaternion::Euler(0, 30, 0));
    GameObject* b = instantiate(prefab, {1, 2, 3}, Quaternion::Euler(0, 30, 0));
    ASSERT_TRUE(a && b);
    tw.scenes.loadSceneNow("Placed", LoadSceneMode::Additive);
    GameObject* placed = tw.scenes.getSceneByName("Placed")->roots().front().get();
    // Probes are paired by index below, which relies on both trees listing them in the same order;
    // there are five: two on Probe, two on Arm and one on Nested.
    auto probes = [](GameObject& g) { return g.getComponentsInChildren<CopyProbe>(true); };
    for (GameObject* g : {a, b}) {
        EXPECT_EQ(SceneBuilder::dumpObject(*g, true), SceneBuilder::dumpObject(*placed, true));
        expectReferencesInto(*g);
        for (size_t k = 0; k < probes(*g).size(); ++k) {
            EXPECT_EQ(probes(*g)[k]->awakes, probes(*placed)[k]->awakes) << k;
            EXPECT_EQ(probes(*g)[k]->enables, probes(*placed)[k]->enables) << k;
        }
    }
    // The comparison above would also pass if neither side had been called, so the absolute count
    // is checked too.
    EXPECT_EQ(a->getComponent<CopyProbe>()->awakes, 1);
    EXPECT_EQ(a->getComponents<CopyProbe>()[1]->enables, 0) << "a disabled component is not enabled";
    // The start counts are compared only after a frame has run.
    tw.frames(1);
    for (size_t k = 0; k < probes(*a).size(); ++k) EXPECT_EQ(probes(*a)[k]->starts, probes(*placed)[k]->starts) << k;
    EXPECT_EQ(a->getComponent<CopyProbe>()->starts, 1);

    // The copies are apart: one's bound calls reach its own objects, one's values are its own.
    a->getComponent<CopyProbe>()->onPoke.invoke();
    EXPECT_EQ(a->findChild("Arm")->getComponent<CopyProbe>()->pokes, 1);
    EXPECT_TRUE(a->findChild("Arm")->findChild("Hand")->activeSelf());
    EXPECT_EQ(b->findChild("Arm")->getComponent<CopyProbe>()->pokes, 0);
    EXPECT_FALSE(b->findChild("Arm")->findChild("Hand")->activeSelf());
    a->getComponent<CopyProbe>()->list.push_back(4);
    a->name = "Renamed";
    // Made after a was changed, so it also shows that editing an instance doesn't reach the tree
    // later copies are taken from.
    GameObject* c = instantiate(prefab, {0, 0, 0}, Quaternion::identity());
    EXPECT_EQ(c->getComponent<CopyProbe>()->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b->getComponent<CopyProbe>()->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c->name, "Probe");
    expectReferencesInto(*c);
}

// The reference names a child that doesn't exist. The error must come back on each attempt, not
// only on the one that first builds the template.
TEST_F(TemplateCopies, ABrokenTemplateFailsAtEveryCopyWithItsErrorAndTheGameGoesOn) {
    write("prefabs/broken.json", R"({"name": "B", "components": [{"type": "CopyProbe", "child": {"ref": "B/None"}}]})");
    TestWorld tw(dir.string());
    tw.scenes.loadSceneNow("Main");
    auto prefab = tw.assets.get<Prefab>("prefabs/broken.json");
    // Getting the prefab still succeeds, since the bad reference only comes to light when an
    // object is made from it.
    ASSERT_TRUE(prefab);
    // The second pass finds whatever the first failure left behind; with the log cleared, it has
    // to report the error again by itself.
    for (int i = 0; i < 2; ++i) {
        tw.world.log().clear();
        EXPECT_EQ(instantiate(prefab, {0, 0, 0}, Quaternion::identity()), nullptr);
        EXPECT_TRUE(tw.world.log().contains("instantiate failed: prefabs/broken.json: B: CopyProbe.child: reference")) << i;
    }
    // Another template still works after the two failures.
    EXPECT_NE(instantiate(tw.assets.get<Prefab>("prefabs/leaf.json"), {0, 0, 0}, Quaternion::identity()), nullptr);
}

}  // namespace
