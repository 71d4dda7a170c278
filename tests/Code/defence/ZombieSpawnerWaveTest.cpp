/*
 * Checks the numbers that shape a wave, first through the static functions of ZombieSpawner and
 * then in a running stage. The difficulty table feeds both the direct test and the parameterised
 * log test, so the formula and the logged text are held to the same rows. The Waves tests set the
 * saved difficulty to choose how fast zombies appear: 24 finishes a wave quickly, 0 stretches it
 * out.
 */
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "DefenceGame.h"

namespace defencetest {
namespace {

// The rows fit simple rules. Zombies are 33 x step + 2 x stage - 5: step 7, stage 3 gives 231 + 6
// - 5 = 232. Waves are 3 + step, with the step counted up to 15, plus 2 on stages 5 to 9 or plus 5
// on stage 10: step 16, stage 10 gives 18 + 5 = 23. The countdown is 10 - step, but at least 3.
TEST(DefenceNumbers, WavesZombiesAndCountdownFollowTheStepAndStage) {
    struct Case {
        int step, stage, waves, zombies, countdown;
    };
    const Case cases[] = {
        {1, 1, 4, 30, 9},     {1, 4, 4, 36, 9},     {1, 5, 6, 38, 9},     {1, 9, 6, 46, 9},
        {1, 10, 9, 48, 9},    {2, 1, 5, 63, 8},     {2, 10, 10, 81, 8},   {7, 3, 10, 232, 3},
        {10, 1, 13, 327, 3},  {10, 10, 18, 345, 3}, {15, 5, 20, 500, 3},  {16, 1, 18, 525, 3},
        {16, 9, 20, 541, 3},  {16, 10, 23, 543, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("step {} stage {}", c.step, c.stage));
        EXPECT_EQ(ZombieSpawner::WavesOfStage(c.step, c.stage), c.waves);
        EXPECT_EQ(ZombieSpawner::ZombiesPerWave(c.step, c.stage), c.zombies);
        EXPECT_EQ(ZombieSpawner::CountdownSeconds(c.step), c.countdown);
    }
}

class Waves : public DefenceGame {};

// One row gives the saved difficulty, the exact text expected in the log, and the two numbers that
// the text stands for.
struct DifficultyCase {
    int difficulty;
    const char* line;
    float delay, radius;
};
// Both values run in a straight line from difficulty 0 to 24. At 12 the delay is halfway between
// 1.4 and 0.02, which is 0.71, and the radius halfway between 0.4 and 8, which is 4.2. Past either
// end the nearest end counts, so 30 gives the row of 24 and -3 the row of 0.
const DifficultyCase kDifficulties[] = {
    {0, "딜레이 1.4 : 스폰레인지 0.4", 1.4f, 0.4f},
    {12, "딜레이 0.71 : 스폰레인지 4.2", 0.71f, 4.2f},
    {24, "딜레이 0.01999998 : 스폰레인지 8", 0.02f, 8.0f},
    {30, "딜레이 0.01999998 : 스폰레인지 8", 0.02f, 8.0f},
    {-3, "딜레이 1.4 : 스폰레인지 0.4", 1.4f, 0.4f},
};

TEST(DefenceNumbers, SpawnDelayAndScatterFollowTheDifficulty) {
    for (const DifficultyCase& c : kDifficulties) {
        SCOPED_TRACE(c.difficulty);
        // The tolerance absorbs float rounding; the log test compares text, so there the rounded
        // form 0.01999998 must match to the digit.
        EXPECT_NEAR(ZombieSpawner::SpawnDelayOf(c.difficulty), c.delay, 1e-5);
        EXPECT_NEAR(ZombieSpawner::ScatterRadiusOf(c.difficulty), c.radius, 1e-5);
    }
}

// Each point's log line gives its delay and scatter in their plain float text.
class WaveLogLine : public DefenceGame, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(WaveLogLine, NamesTheSavedDifficultysDelayAndScatter) {
    // Saved before the stage starts, because the first wave takes its delay and scatter from the
    // store.
    PlayerPrefs::SetInt("ZombieDifficultyLevel", GetParam().difficulty);
    startStage();
    EXPECT_TRUE(logged("zombieNum30"));
    EXPECT_TRUE(logged(GetParam().line)) << "no line \"" << GetParam().line << "\"";
}

INSTANTIATE_TEST_SUITE_P(Difficulties, WaveLogLine, ::testing::ValuesIn(kDifficulties));

// Step 1, stage 1: 30 zombies over two to four distinct points, the first
// points of the draw taking one more; each zombie within the scatter of its point.
// (The zombies stand still while the action is held, and spawning goes on.)
TEST_F(Waves, AWaveSplitsItsZombiesOverTwoToFourPoints) {
    startStage();
    gm->isDefencePlaying = false;
    // The slowest draw is two points with 15 zombies each: 15 x 1.4 s = 21 s, so 22 s covers it.
    // The points spawn side by side; one after another they would need 42 s.
    seconds(22);
    ZombieSpawner& s = *spawner();
    std::map<int, int> perPoint;
    for (GameObject* z : liveZombies()) {
        const Vec3 p = z->transform().position();
        // The zombie's point is worked out from its position, as the nearest one; this holds as
        // long as the points lie further apart than the scatter.
        int nearest = 0;
        float best = 1e9f;
        for (int i = 0; i < static_cast<int>(s.spawnPoints.size()); ++i) {
            const Vec3 point = s.spawnPoints[static_cast<size_t>(i)].spawnTransform->position();
            if (Vec3::Distance(p, point) < best) {
                best = Vec3::Distance(p, point);
                nearest = i;
            }
        }
        // The scatter may reach 0.4 on two axes at once, so the furthest corner is 0.4 x 1.4142
        // away; 1.415 leaves a little room for rounding.
        ASSERT_LT(best, 0.4f * 1.415f) << "a zombie outside the scatter of every spawn point";
        perPoint[nearest] += 1;
    }
    std::vector<int> shares;
    for (auto& [point, n] : perPoint) shares.push_back(n);
    // Which points are drawn varies, so the shares are sorted before they are compared.
    std::sort(shares.begin(), shares.end());
    // For four points, 30 / 4 is 7 with 2 left over, so two points take 8 and two take 7.
    const std::map<size_t, std::vector<int>> expected = {{2, {15, 15}}, {3, {10, 10, 10}}, {4, {7, 7, 8, 8}}};
    ASSERT_TRUE(expected.contains(shares.size())) << shares.size() << " points";
    EXPECT_EQ(shares, expected.at(shares.size()));
    EXPECT_EQ(gm->defenceSpawnZombie, 30);
    EXPECT_EQ(text(kHud + "ZombieBox/ZombieNumTxt"), "30zombies");
    EXPECT_TRUE(logged("좀비 생성 완료!"));
    EXPECT_EQ(gm->wave, 1);
    EXPECT_EQ(gm->waveMax, 4);
    for (GameObject* z : liveZombies()) {
        const Vec3 goal = z->getComponent<ZombieAI>()->target();
        // Tested per axis, so the goals fill a square around the target area rather than a circle.
        EXPECT_LE(std::abs(goal.x - s.targetArea->position().x), s.targetRange + 1e-4);
        EXPECT_LE(std::abs(goal.z - s.targetArea->position().z), s.targetRange + 1e-4);
    }
}

// The countdown shows whole seconds, stands still under a popup, then the next wave comes.
TEST_F(Waves, TheCountdownRunsBetweenWavesAndPausesUnderAPopup) {
    // Zombies come 0.02 s apart at 24, so the wave is out and the countdown is showing by the
    // first check at half a second.
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 24);
    startStage();
    seconds(0.5);
    const std::string countdown = kHud + "CountdownBox/Countdown";
    EXPECT_EQ(text(countdown), "9seconds until the next wave");
    seconds(3.3);
    EXPECT_EQ(text(countdown), "6seconds until the next wave");
    defence().ShowPopup("충돌발생", {defence().continuBtn});
    seconds(4);
    EXPECT_EQ(text(countdown), "6seconds until the next wave") << "a popup freezes the countdown";
    press(kPopup + "ContinuBtn");
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 0);  // the next wave spawns slowly
    // Long enough for the 6 seconds left. At 1.4 s between zombies the second wave is still coming
    // out, so the box shows the incoming text and not a new countdown.
    seconds(6.5);
    EXPECT_EQ(text(countdown), "Incoming Zombies");
    EXPECT_EQ(spawner()->currentWave, 2);
    EXPECT_EQ(text(kHud + "DefenceBox/WaveTxt"), "2/4");
}

// With fewer points than a wave draws, every point is used once.
TEST_F(Waves, AWaveUsesEveryPointWhenThereAreFewer) {
    enterDefence();
    ZombieSpawner& s = *spawner();
    // Cut down after the scene has loaded but before the start, while no wave has drawn its points
    // yet.
    s.spawnPoints.resize(1);
    PlayerPrefs::SetInt("ZombieDifficultyLevel", 24);
    press(kPopup + "StartBtn");
    // All 30 come from one point, 30 x 0.02 s = 0.6 s, well inside this wait.
    seconds(1.5);
    EXPECT_EQ(liveZombies().size(), 30u);
    EXPECT_TRUE(logged("좀비 생성 완료!"));
}

// With no spawn points, or no template, a wave logs one error and spawns nothing.
TEST_F(Waves, NoSpawnPointsOrNoTemplateSpawnsNothing) {
    for (int broken = 0; broken < 2; ++broken) {
        SCOPED_TRACE(broken == 0 ? "no points" : "no template");
        enterDefence();
        ZombieSpawner& s = *spawner();
        if (broken == 0) s.spawnPoints.clear();
        else s.zombiePrefab.reset();
        // Emptied after entering, so the count below covers just the start and the wave.
        world.log().clear();
        press(kPopup + "StartBtn");
        seconds(2);
        EXPECT_TRUE(liveZombies().empty());
        EXPECT_EQ(loggedCount("nothing spawns", LogLevel::Error), 1);
        // A wave that could not begin must not leave the spawner marked as busy.
        EXPECT_FALSE(s.isSpawning);
        // Leaving drops the altered scene, so the second pass enters one whose spawn points are
        // intact.
        gm->lobbyScene();
        frames(2);
    }
}

}  // namespace
}  // namespace defencetest
