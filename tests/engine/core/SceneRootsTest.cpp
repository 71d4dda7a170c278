// A scene's roots: removing one anywhere is cheap and leaves the others in scene
// order, which the per-frame hooks, the finds and the sibling index follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneWatch.h"
#include "engine/core/World.h"

namespace {

std::vector<std::string>* gUpdates = nullptr;

struct Recorder : Component {
    void update() override {
        if (gUpdates) gUpdates->push_back(gameObject().name);
    }
};

struct Roots : ::testing::Test {
    World world;
    std::vector<std::string> updates;
    Scene* scene = nullptr;
    Roots() {
        world.log().setEcho(false);
        gUpdates = &updates;
    }
    ~Roots() override { gUpdates = nullptr; }

    GameObject& make(const std::string& name) {
        GameObject& g = world.createGameObject(name);
        g.addComponent<Recorder>();
        scene = g.scene();
        return g;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& r : scene->roots()) out.push_back(r->name);
        return out;
    }
    std::vector<std::string> found() const {
        std::vector<std::string> out;
        world.forEachObject([&](GameObject& g) { out.push_back(g.name); }, true);
        return out;
    }
    std::vector<std::string> updated() {
        updates.clear();
        world.frame(1.0 / 60.0);
        return updates;
    }
};

TEST_F(Roots, RemovingRootsAnywhereKeepsTheRestInSceneOrder) {
    // Enough roots that the gaps are closed on the way, not only when the list is asked for.
    std::vector<std::string> expected;
    std::vector<GameObject*> all;
    for (int i = 0; i < 400; ++i) all.push_back(&make("R" + std::to_string(i)));
    world.frame(1.0 / 60.0);
    for (int i = 0; i < 400; ++i) {
        const bool goes = i % 3 != 0 || i == 399;  // the last one too
        if (goes) destroy(all[static_cast<size_t>(i)]);
        else expected.push_back("R" + std::to_string(i));
    }
    world.frame(1.0 / 60.0);  // the destroyed roots leave at the end of the frame
    EXPECT_EQ(scene->rootCount(), expected.size());
    EXPECT_EQ(scene->lastRoot()->name, expected.back());
    EXPECT_EQ(found(), expected);
    EXPECT_EQ(updated(), expected) << "the per-frame hooks run in scene order";
    EXPECT_EQ(names(), expected);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(world.findByPath(expected[i])->transform().siblingIndex(), static_cast<int>(i));

    // One added after removals comes last; one moved under another leaves its place;
    // one placed between others takes exactly that place.
    make("Late");
    expected.push_back("Late");
    GameObject* moved = world.findByPath("R3");
    moved->transform().setParent(&world.findByPath("R0")->transform());
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(found()[0], "R0");
    EXPECT_EQ(found()[1], "R3") << "now a child of R0";
    moved->transform().setParent(nullptr);
    expected.push_back("R3");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(scene->lastRoot()->name, "R3");
    EXPECT_EQ(updated(), expected);
    auto placed = std::make_unique<GameObject>("Placed");
    scene->addRoot(std::move(placed), 2);
    expected.insert(expected.begin() + 2, "Placed");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(world.findByPath("Placed")->transform().siblingIndex(), 2);
    EXPECT_EQ(world.findByPath(expected[5])->transform().siblingIndex(), 5);
}

TEST_F(Roots, RemovalsWithoutTheListBeingAskedForStillFindAndOrderTheRest) {
    std::vector<GameObject*> all;
    for (int i = 0; i < 40; ++i) all.push_back(&make("R" + std::to_string(i)));
    // Gaps left open (few, and nobody asks for the list): finds, hooks and removals still work.
    for (int i : {5, 6, 7, 20}) destroy(all[static_cast<size_t>(i)]);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(scene->rootCount(), 36u);
    EXPECT_EQ(world.findByPath("R8"), all[8]);
    EXPECT_EQ(world.findByPath("R5"), nullptr);
    std::vector<std::string> u = updated();
    ASSERT_EQ(u.size(), 36u);
    EXPECT_EQ(u[5], "R8");
    EXPECT_EQ(u.back(), "R39");
    // The list closes its gaps when asked for, and the kept places still find each root after that.
    EXPECT_EQ(scene->roots().size(), 36u);
    destroy(all[30]);
    destroy(all[39]);
    world.frame(1.0 / 60.0);
    EXPECT_EQ(scene->lastRoot(), all[38]);
    EXPECT_EQ(all[31]->transform().siblingIndex(), 26);
    // Tearing the scene down goes through every root.
    world.destroyScene(*scene);
    EXPECT_TRUE(world.scenes().empty() || world.scenes().front()->rootCount() == 0);
}

}  // namespace
