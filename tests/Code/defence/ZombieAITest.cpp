#include "DefenceGame.h"
#include "engine/scene/SceneBuilder.h"

namespace defencetest {
namespace {

class Zombies : public DefenceGame {
protected:
    void SetUp() override {
        enterDefence();
        press(kPopup + "StartBtn");
        // The spawner's own waves stay out of the way: only the zombies made here walk.
        spawner()->stopAllRoutines();
        frames(1);
        for (GameObject* z : liveZombies()) destroy(z);
        frames(1);
    }
    // A zombie of the real template at `at`, walking to `goal`.
    ZombieAI& spawn(Vec3 at, Vec3 goal) {
        GameObject* z = instantiate(assets.get<Prefab>("prefabs/defence_zombie.json"), at, Quaternion::identity());
        z->tag = "defenceZombie";
        ZombieAI* ai = z->getComponent<ZombieAI>();
        ai->SetTarget(goal);
        return *ai;
    }
    int livesLeft() { return defence().lifeIndex + 1; }
};

// 18 units at 1.8 per second: 10 s of play; time under a popup does not count.
TEST_F(Zombies, AZombieWalksToItsGoalAndTakesOneLifeThere) {
    ZombieAI& z = spawn({0, 0, 30}, {0, 0, 12});
    Ref<GameObject> zombie = &z.gameObject();
    frames(1);
    EXPECT_EQ(registered(), 1);
    seconds(4);
    defence().ShowPopup("충돌발생", {defence().continuBtn});
    seconds(5);
    EXPECT_NEAR(zombie->transform().position().z, 30 - 1.8f * 4, 0.1f) << "it stands while the popup is open";
    press(kPopup + "ContinuBtn");
    seconds(5.6);
    ASSERT_TRUE(zombie);
    EXPECT_EQ(livesLeft(), 3);
    seconds(0.6);
    EXPECT_FALSE(zombie) << "arrived and removed itself";
    EXPECT_EQ(livesLeft(), 2);
    EXPECT_EQ(registered(), 0);
    // It faced its goal on the way: straight down -Z.
    frames(5);
    EXPECT_EQ(livesLeft(), 2) << "one arrival, one life";
}

TEST_F(Zombies, TwoArrivalsInOneFrameTakeTwoLives) {
    spawn({0, 0, 10}, {0, 0, 10.2f});
    spawn({3, 0, 10}, {3, 0, 10.2f});
    frames(2);
    EXPECT_EQ(livesLeft(), 1);
    EXPECT_TRUE(liveZombies().empty());
}

// The arrival that takes the last life fails the defence and does not clear
// the stage, though it was the last zombie.
TEST_F(Zombies, TheLastLifeFailsTheDefenceWithoutAClear) {
    defence().lifeCheck();
    defence().lifeCheck();
    spawn({0, 0, 10}, {0, 0, 10});
    frames(2);
    EXPECT_EQ(livesLeft(), 0);
    EXPECT_EQ(text(kPopup + "Title"), "방어 실패!");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"ReplayBtn"});
}

TEST_F(Zombies, TheRegistryCountsLiveModelsFromTheirStart) {
    ZombieAI& a = spawn({0, 0, 40}, {0, 0, 0});
    EXPECT_EQ(registered(), 0) << "a zombie registers at its start, the frame after";
    frames(1);
    ASSERT_EQ(registered(), 1);
    GameObject* model = a.shownModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag, "zombie");
    EXPECT_EQ(model->layer, 11);
    int shownModels = 0;
    for (const auto& child : a.gameObject().children()) shownModels += child->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownModels, 1);
    // A model torn down on its own (its zombie never disabled) is not counted.
    destroy(model);
    frames(1);
    EXPECT_EQ(registered(), 0);
    // Disabling a zombie takes it out; a second registry removes itself.
    ZombieAI& b = spawn({5, 0, 40}, {0, 0, 0});
    frames(1);
    ASSERT_EQ(registered(), 1);
    b.gameObject().setActive(false);
    EXPECT_EQ(registered(), 0);
    Ref<GameObject> second = &world.createGameObject("SecondRegistry");
    second->addComponent<ZombieManager>();
    frames(1);
    EXPECT_FALSE(second) << "a second registry removes its own object";
    EXPECT_NE(ZombieManager::Instance.get(), nullptr);
}

// Registering twice, leaving in any order and being torn down: each live model counts once.
TEST_F(Zombies, TheRegistryCountsEachLiveModelOnce) {
    ZombieManager& registry = *ZombieManager::Instance;
    ASSERT_EQ(registered(), 0);
    std::vector<GameObject*> models;
    for (int i = 0; i < 6; ++i) {
        models.push_back(&world.createGameObject("Model" + std::to_string(i)));
        registry.RegisterZombie(models.back());
    }
    registry.RegisterZombie(models[2]);
    registry.UnregisterZombie(nullptr);
    EXPECT_EQ(registered(), 6);
    registry.UnregisterZombie(models[0]);  // the last one takes its place
    registry.UnregisterZombie(models[0]);
    destroy(models[5]);
    destroy(models[3]);
    frames(1);
    EXPECT_EQ(registered(), 3);
    registry.UnregisterZombie(models[4]);
    registry.UnregisterZombie(models[1]);
    EXPECT_EQ(registered(), 1);
    registry.RegisterZombie(models[1]);
    registry.UnregisterZombie(models[2]);
    EXPECT_EQ(registered(), 1);
    registry.UnregisterZombie(models[1]);
    EXPECT_EQ(registered(), 0);
}

TEST_F(Zombies, AZombieWithoutModelsStillWalksAndTakesALife) {
    GameObject& bare = world.createGameObject("Bare");
    bare.transform().setPosition({0, 0, 5});
    bare.tag = "defenceZombie";
    bare.addComponent<ZombieAI>()->SetTarget({0, 0, 4});
    frames(2);
    EXPECT_EQ(registered(), 0);
    seconds(1);
    EXPECT_EQ(livesLeft(), 2);
}

}  // namespace
}  // namespace defencetest
