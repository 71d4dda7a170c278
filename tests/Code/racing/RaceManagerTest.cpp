/*
 * Plays whole races in the fixture's world, from the pre-race panel through the countdown to a
 * lost or won race and the reset that follows. Two race managers share the work: the main scene's,
 * held by the game manager, counts down, while the area scene's, found through
 * RaceManager::Instance, lists the AI cars and handles their reset, stop and victory. The checks
 * follow game time, so their waits depend on the countdown's length, the fixture's distances and
 * the drawn speeds. The later tests take the area's manager away or put a hidden one in its place,
 * and expect a logged warning while the rest of the run goes on.
 */
#include "Code/racing/RaceManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/stagemode/Finish.h"
#include "RaceFixture.h"
#include "engine/core/Random.h"

namespace racetest {
namespace {

// Tests begin at the pre-race panel with the cars standing; a test that needs the countdown calls
// start itself, and may do so several times.
class Race : public RaceTest {
protected:
    void SetUp() override { enterRace(); }
    // The pre-race start with oil in the tank: the car comes in and the countdown begins.
    void start() {
        gm->oil = 3;
        panel().OnRaceStart();
    }
};

TEST_F(Race, TheCountdownShowsItsSecondsAndSoundsOnlyWithEffectsOn) {
    for (int effects : {1, 0}) {
        SCOPED_TRACE(effects);
        gm->efSound = effects;
        const bool on = effects == 1;
        start();
        struct Beat {
            double at;  // seconds after the start
            const char* text;
            const char* sound;
        };
        const Beat beats[] = {{0.0, "3", "RaceCount"}, {1.0, "2", "RaceCount"}, {2.0, "1", "RaceCount"},
                              {3.0, "GO!", "RaceGo"}};
        double now = 0;
        for (const Beat& b : beats) {
            // Looks 0.2 s after each beat: the first wait is 0.2 s and the later ones a full
            // second, for example 1.0 - 0.2 + 0.2. That keeps the checks off the frame in which
            // the numeral changes.
            runSeconds(b.at - now + 0.2);
            now = b.at + 0.2;
            EXPECT_EQ(countdown(), b.text) << b.at;
            // played also stops the source, so the sound of one count can't be mistaken for that
            // of the next, which uses the same source.
            EXPECT_EQ(played(b.sound), on) << b.text;
            EXPECT_FALSE(car().canControl) << b.text;
            EXPECT_TRUE(rival(0).isStopped) << b.text;
        }
        EXPECT_FALSE(played("RaceAccel"));
        // Now 3.7 s after the start: the go sign has gone, and the player and the AI cars are
        // released together.
        runSeconds(0.5);
        EXPECT_EQ(countdown(), "");
        EXPECT_EQ(played("RaceAccel"), on);
        EXPECT_TRUE(car().canControl);
        EXPECT_FALSE(rival(0).isStopped);
        EXPECT_FALSE(rival(1).isStopped);
        // Besides being checked, this reset puts the race back to its beginning for the second
        // pass, with effects off.
        car().ResetCarPosition();
        EXPECT_TRUE(rival(0).isStopped) << "the car's reset sends the AI cars back";
        EXPECT_EQ(rivalAt(0), (Vec3{-3, 0, 0}));
    }
}

TEST_F(Race, ACountdownTimeIsCutToWholeSeconds) {
    // The main scene's manager, the one whose countdown start sets off; the area's manager has its
    // own countdownTime, which plays no part here.
    RaceManager& rm = *gm->raceManager;
    struct Case {
        float time;
        std::vector<std::string> shown;  // a second apart
    };
    // 2.9 is cut to 2, not rounded to 3, so the go sign comes after two seconds; with 0 it comes
    // at once and no numeral is shown.
    const Case cases[] = {{2.9f, {"2", "1", "GO!"}}, {0.0f, {"GO!"}}};
    for (const Case& c : cases) {
        rm.countdownTime = c.time;
        start();
        for (const std::string& s : c.shown) {
            runSeconds(0.2);
            EXPECT_EQ(countdown(), s) << c.time;
            runSeconds(0.8);
        }
        runSeconds(0.5);
        EXPECT_EQ(countdown(), "");
        EXPECT_TRUE(car().canControl);
    }
}

TEST_F(Race, AnAiCarAtTheGoalLosesTheRaceAndEverythingResetsToThePreRacePanel) {
    gm->efSound = 0;  // the lost race's go sound plays anyway
    // A fixed seed makes the drawn speeds, and with them the winner, the same on every run.
    tw->world.random().seed(20240);
    start();
    runSeconds(3.8);
    ASSERT_FALSE(rival(0).isStopped);
    gm->killZombieNum = 4;
    // The first leg, to 10 m, and the second, to past the goal: two speeds drawn in 10..12.
    const float first = rival(0).Speed();
    // Runs to just past the 10 m waypoint, where the car draws the speed of its second leg. The
    // fine frames keep the overshoot small.
    runFine((10.0 - rivalAt(0).z) / first + 0.05);
    const float second = rival(0).Speed();
    EXPECT_NE(first, second);
    for (float s : {first, second}) {
        EXPECT_GE(s, 10.0f);
        EXPECT_LE(s, 12.0f);
    }
    // The goal's near side is at 59 m and a model's front 2 m ahead of its car's centre.
    const double left0 = (57.0 - rivalAt(0).z) / second;
    // Rival1 has a single leg from 0 to 70 m, so its present speed holds all the way to the goal.
    const double left1 = (57.0 - rivalAt(1).z) / rival(1).Speed();
    // Brackets the predicted arrival: a quarter of a second before it nothing has happened, and a
    // quarter of a second after it the race is lost.
    runFine(std::min(left0, left1) - 0.25);
    EXPECT_FALSE(gm->isFinish) << "not there yet";
    runFine(0.5);
    ASSERT_TRUE(gm->isFinish);
    EXPECT_TRUE(AutoRaceCar::raceFinished);
    EXPECT_FALSE(gm->isLive);
    EXPECT_TRUE(rival(0).isStopped && rival(1).isStopped);
    const std::string winner = left0 < left1 ? "Rival0" : "Rival1";
    EXPECT_TRUE(logged(winner + "이(가) 우승했습니다!"));
    EXPECT_FALSE(shown("Play/FaildPopup"));

    // The loss plays out in stages: the flags and the log line come at once, the popup within
    // about a second, and the reset to the panel some two seconds later.
    runSeconds(1.0);
    EXPECT_TRUE(shown("Play/FaildPopup"));
    const std::string line = textAt("Play/FaildPopup/Winner");
    const std::vector<std::string> ids = {"가리봉동님", "난폭운전님", "미사일배송님", "밤중배송님",
                                          "김선생님",   "김기사님",   "누리솔님",     "배달왕님",
                                          "배다른기사님", "총알배송님", "부릉님"};
    // rfind from position 0 tests for a prefix. "1st place " is ten characters long, so substr(10)
    // below leaves just the nickname.
    ASSERT_EQ(line.rfind("1st place ", 0), 0u) << line;
    EXPECT_NE(std::find(ids.begin(), ids.end(), line.substr(10)), ids.end()) << line;
    EXPECT_TRUE(played("RaceGo"));
    // The count survives while the popup is up and is dropped in the reset after it.
    EXPECT_EQ(gm->killZombieNum, 4);

    runSeconds(2.0);
    EXPECT_FALSE(shown("Play/FaildPopup"));
    EXPECT_EQ(gm->killZombieNum, 0) << "the zombies of a lost race are forfeited";
    EXPECT_FALSE(AutoRaceCar::raceFinished);
    EXPECT_FALSE(gm->isFinish);
    EXPECT_TRUE(gm->isLive);
    for (int i : {0, 1}) {
        EXPECT_TRUE(rival(i).isStopped);
        EXPECT_EQ(rivalAt(i), (Vec3{i == 0 ? -3.0f : 3.0f, 0, 0}));
        const Vec3 ahead = obj("Stage1/Zone0/RaceCars/Rival" + std::to_string(i))->transform().forward();
        EXPECT_NEAR(ahead.z, 1.0f, 1e-4f) << "facing the second waypoint";
    }
    const Vec3 carAt = obj("Play/Cars/Car0")->transform().position();
    EXPECT_NEAR(carAt.x, 0, 0.01);
    EXPECT_NEAR(carAt.z, 0, 0.01);
    EXPECT_FALSE(car().canControl);
    EXPECT_TRUE(shown("Play/Hud/RacePanel"));
}

TEST_F(Race, TheWinnersLineFollowsTheLanguageAndTheNicknameStaysKorean) {
    const std::map<std::string, std::string> first = {{"ko", "1위 "}, {"ja", "第1位 "}, {"ru", "1-е место "},
                                                      {"zh", "第一名 "}, {"de", "1. Platz "}, {"fr", "1ᵉʳ Rang "}};
    start();
    runSeconds(3.6);
    for (const auto& [lang, prefix] : first) {
        LocalizationManager::CurrentLanguage = lang;
        // Both flags are cleared by hand, as the race is reported straight to the area's manager
        // without any car reaching the goal.
        AutoRaceCar::raceFinished = false;
        gm->isFinish = false;
        areaRace().OnRaceFinished(&rival(0));
        runSeconds(1.1);
        const std::string line = textAt("Play/FaildPopup/Winner");
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find("님"), std::string::npos) << line;
        // With the 1.1 s above this makes 3.2 s, enough for the popup to close and the reset to
        // finish before the next language begins its own loss.
        runSeconds(2.1);
    }
    // CurrentLanguage is static and would otherwise carry the last language of the map into later
    // tests.
    LocalizationManager::CurrentLanguage = "en";
}

TEST_F(Race, ThePlayersGoalFirstStopsEveryAiCarAndALaterAiArrivalIsIgnored) {
    start();
    runSeconds(4.0);
    // The goal's trigger is called directly with the player's collider, so the win comes at a
    // known moment, long before an AI car could arrive.
    obj("Stage1/Zone0/Goal")->getComponent<Finish>()->onTriggerEnter(carCollider());
    EXPECT_TRUE(rival(0).isStopped && rival(1).isStopped);
    EXPECT_EQ(PlayerPrefs::GetInt("racingLevel", -1), 1);
    EXPECT_TRUE(shown("Play/Hud/ResultPanel"));
    // An AI car that goes on to the goal afterwards finds the run ended.
    rival(1).isStopped = false;
    // Even at 10 m/s six seconds cover 60 m, more than the 57 m at which a car's front meets the
    // goal, so the late arrival does take place.
    runSeconds(6.0);
    EXPECT_FALSE(AutoRaceCar::raceFinished);
    EXPECT_FALSE(logged("우승했습니다"));
    EXPECT_FALSE(shown("Play/FaildPopup"));
}

TEST_F(Race, GetIdDrawsEveryNicknameAboutEquallyOften) {
    std::map<std::string, int> seen;
    // Eleven nicknames share 11000 draws, so about 1000 each are expected. The spread is near 30,
    // which puts the limits of 850 and 1150 some five deviations away.
    constexpr int kDraws = 11000;
    for (int i = 0; i < kDraws; ++i) ++seen[areaRace().GetID()];
    EXPECT_EQ(seen.size(), 11u);
    for (const auto& [id, n] : seen) {
        EXPECT_GT(n, 850) << id;
        EXPECT_LT(n, 1150) << id;
    }
}

// The area scene's race manager goes with its scene (a defence run unloads it).
class NoAreaRace : public Race {
protected:
    void SetUp() override {
        Race::SetUp();
        destroyAreaScene();
        tw->world.log().clear();
    }
    void destroyAreaScene() {
        tw->scenes.unloadSceneAsync("Stage1");
        // The unload is asynchronous; these frames let it finish, so that Instance has become null
        // by the check below.
        tw->frames(2);
        ASSERT_EQ(RaceManager::Instance.get(), nullptr);
    }
};

TEST_F(NoAreaRace, TheCountdownStillHandsOverTheCarAndLogsNothing) {
    start();
    // The start itself logs the warning about the skipped reset, as the next test shows. Clearing
    // it here leaves just what the countdown and the handover log.
    tw->world.log().clear();
    runSeconds(3.7);
    EXPECT_TRUE(car().canControl);
    EXPECT_EQ(countdown(), "");
    EXPECT_FALSE(logged("RaceManager"));
}

TEST_F(NoAreaRace, TheCarsResetAndTheGoalSkipTheAiCarsWithAWarning) {
    start();  // the car comes in through its reset
    EXPECT_EQ(tw->world.log().count("RaceManager: no race manager in play; the AI cars' reset is skipped"), 1u);
    car().ResetCarPosition();
    EXPECT_EQ(tw->world.log().count("RaceManager: no race manager in play; the AI cars' reset is skipped"), 2u);
    EXPECT_TRUE(shown("Play/Hud/RacePanel"));

    // Stage1's goal went with its scene, so a spare one is loaded to give the player something to
    // reach.
    json goal = Obj("Goal", json::array({json{{"type", "Finish"}}, json{{"type", "BoxCollider"}, {"isTrigger", true}}}));
    goal["tag"] = "Finish";
    tw->loadInline("Spare", json{{"objects", json::array({goal})}}.dump());
    obj("Goal")->getComponent<Finish>()->onTriggerEnter(carCollider());
    EXPECT_EQ(tw->world.log().count("RaceManager: no race manager in play; the AI cars' stop is skipped"), 1u);
    EXPECT_TRUE(shown("Play/Hud/ResultPanel")) << "the win itself goes on";
}

}  // namespace
}  // namespace racetest

namespace racetest {
namespace {

TEST_F(Race, AnAiCarAtTheGoalWithNoShownRaceManagerSkipsTheLostRaceWithAWarning) {
    tw->loadInline("Spare", R"({"objects": [{"name": "Spare", "active": false,
                                             "components": [{"type": "RaceManager"}]}]})");
    // Instance now points at a manager that exists but sits on an inactive object. A null check
    // alone would let it through, and a coroutine can't be started on an inactive object, hence
    // the check below that no such failure is logged.
    RaceManager::Instance = obj("Spare")->getComponent<RaceManager>();
    tw->world.log().clear();
    rival(0).OnChildTriggerEnter(*obj("Stage1/Zone0/Goal")->getComponent<Collider>());
    EXPECT_EQ(tw->world.log().count("RaceManager: no shown race manager in play; the lost race is skipped"), 1u);
    EXPECT_FALSE(logged("couldn't be started"));
    EXPECT_FALSE(logged("우승했습니다"));
    // The arrival itself still counts: the race is marked finished and the run is no longer live,
    // though the popup and the winner's line are skipped.
    EXPECT_TRUE(AutoRaceCar::raceFinished);
    EXPECT_FALSE(gm->isLive);
}

}  // namespace
}  // namespace racetest
