// The real main scene in the window at 1280 x 720, looked at as a player sees
// it: the tuning screen shows the chosen car's 3D model on its turntable and
// frames the chosen car's button; the stage map paints open, closed and chosen
// zones in three of the game's palette colours and drops its hint once a zone
// is chosen; the end screen's three views show the car's 3D model with confetti
// that keeps moving. Needs a display: ctest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Code/game/GameManager.h"
#include "engine/prefs/Prefs.h"
#include "tests/Code/game/PictureDiff.h"
#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/support/RealGame.h"

using gltest::Picture;
using gltest::Rgb;
using picturediff::Changed;
using picturediff::Compare;

namespace {

// The colours of the look-and-feel guide.
constexpr std::array<Rgb, 31> kPalette{{
    {58, 60, 66},    {235, 235, 220}, {200, 200, 205}, {150, 150, 155}, {96, 150, 80},   {190, 170, 150},
    {160, 175, 190}, {200, 190, 170}, {140, 150, 160}, {60, 70, 90},    {255, 220, 140}, {230, 60, 50},
    {40, 120, 220},  {250, 190, 40},  {60, 180, 90},   {160, 80, 200},  {120, 150, 100}, {90, 80, 110},
    {40, 220, 240},  {60, 220, 100},  {250, 140, 40},  {240, 240, 240}, {30, 34, 44},    {120, 200, 90},
    {60, 130, 230},  {40, 100, 190},  {110, 115, 125}, {250, 170, 40},  {30, 30, 35},    {230, 60, 50},
    {250, 190, 40},
}};

int PaletteGap(const Rgb& c) {
    int best = 1000;
    for (const Rgb& p : kPalette) best = std::min(best, gltest::distance(c, p));
    return best;
}

class GlScreenLooks : public gltest::RenderTest {
protected:

    // What the object at `model` adds to the window: the picture with it, less the picture without it.
    Changed added(RealGame& game, const std::string& model) {
        const Picture shown = draw(game.world);
        EXPECT_TRUE(game.show(model, false)) << model;
        const Picture hidden = draw(game.world);
        game.show(model, true);
        return Compare(shown, hidden);
    }
};

}  // namespace

TEST_F(GlScreenLooks, TuningTurnsTheChosenCarsModelAndFramesItsButton) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    ASSERT_TRUE(game.click("UI/Lobby/TuningButton"));
    for (int car = 0; car < 5; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        ASSERT_TRUE(game.click("UI/Tuning/CarButtons/Car" + std::to_string(car)));
        game.frames(2);
        // A large solid car in its own paint on the left half, between the title bar and the car buttons,
        // clear of the stats panel.
        const Changed c = added(game, "UI/Tuning/CarStand/Car" + std::to_string(car));
        EXPECT_GT(c.count, 12000);
        EXPECT_GT(c.left, 60);
        EXPECT_LT(c.right, 660);
        EXPECT_GT(c.top, 84);
        EXPECT_LT(c.bottom, 450);
        picturediff::ExpectMostlyPaintOf(c, car, 4000);

        // The chosen car's button, and no other, wears the amber frame along its top edge.
        const Picture screen = draw(game.world);
        for (int button = 0; button < 5; ++button) {
            const Rgb edge = screen.at(320 + 112 * (button - 2), 457);
            if (button == car)
                EXPECT_LE(gltest::distance(edge, {250, 190, 40}), 12) << "button " << button << " " << edge;
            else
                EXPECT_GT(gltest::distance(edge, {250, 190, 40}), 60) << "button " << button << " " << edge;
        }
    }
    // A second later the car has turned on its turntable.
    const Picture before = draw(game.world);
    game.seconds(1);
    EXPECT_GT(Compare(draw(game.world), before, 0, 84, 660, 450).count, 2000);
}

TEST_F(GlScreenLooks, TheStageMapShowsOpenClosedAndChosenZonesInThreePaletteColours) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    PlayerPrefs::SetInt("Level", 3);  // zones 1 to 3 of area 1 are done
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    ASSERT_TRUE(game.click("UI/Lobby/MapButton"));
    game.frames(2);
    // A zone button's picture, at a corner clear of its number; the board's centre is at (580, 385).
    auto zone = [](const Picture& p, int zx, int zy) { return p.at(580 + zx - 30, 385 - zy - 30); };
    const Picture before = draw(game.world);
    const Rgb open = zone(before, -200, 160), closed = zone(before, -200, 0);
    GameObject* hint = game.obj("UI/StageMap/RewardPanel/Body/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy()) << "the hint asks for a zone";

    ASSERT_TRUE(game.click("UI/StageMap/Board/Zone1"));
    game.frames(1);
    const Picture after = draw(game.world);
    const Rgb chosen = zone(after, 0, 160);
    EXPECT_FALSE(hint->activeInHierarchy()) << "a zone is chosen: the hint is gone";

    const std::array<std::pair<const char*, Rgb>, 3> looks{{{"open", open}, {"closed", closed}, {"chosen", chosen}}};
    for (const auto& [name, colour] : looks) {
        EXPECT_LE(PaletteGap(colour), 10) << name << " zone " << colour << " is not a colour of the game";
        EXPECT_GT(gltest::distance(colour, {0, 255, 0}), 60) << name;
    }
    EXPECT_GT(gltest::distance(open, closed), 60);
    EXPECT_GT(gltest::distance(open, chosen), 60);
    EXPECT_GT(gltest::distance(closed, chosen), 60);
    // The board is the town's grass, not a flat olive.
    EXPECT_LE(gltest::distance(before.at(580 - 250, 385 + 200), {96, 150, 80}), 30);
}

TEST_F(GlScreenLooks, EveryEndViewShowsTheCarsModelWithMovingConfetti) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    GameManager* gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // The last area of the last step is finished: area view, step-cleared view, all-clear view.
    game.show("UI/Lobby", false);
    gm->step = gm->maxStep;
    gm->GameOver(2);
    game.frames(2);
    auto look = [&](const std::string& view) {
        SCOPED_TRACE(view);
        GameObject* panel = game.obj("UI/EndScreen/" + view);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        // The car's model, large and in its paint, on the left of the view's panel.
        const Changed car = added(game, "UI/EndScreen/CarStand/Turntable/Cars/Car0");
        EXPECT_GT(car.count, 15000);
        EXPECT_LT(car.right, 680);
        EXPECT_GT(car.paints[0], 5000);
        // Above the car the confetti keeps moving.
        const Picture now = draw(game.world);
        game.seconds(0.3);
        EXPECT_GT(Compare(draw(game.world), now, 0, 0, 660, 200).count, 400);
    };
    look("SuccessPanel");
    ASSERT_TRUE(game.click("UI/EndScreen/SuccessPanel/Body/Next"));
    look("StepPanel");
    ASSERT_TRUE(game.click("UI/EndScreen/StepPanel/Body/NextStep"));
    look("AllClearPanel");
}
