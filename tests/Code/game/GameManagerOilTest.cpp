/*
 * Tests the oil panel and its refill button: opening the panel freezes time, and a press fills the
 * tank at once while the HUD number counts up from 1 and the icon is enlarged. The end of the
 * count-up writes the map text, saves the oil and restores the icon. Each test calls start()
 * first, then opens the panel before it presses, because a press locks the button until the panel
 * opens again. Short frames of 10 ms let countUp() see each number on the way.
 */
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace gametest {
namespace {

class Oil : public MainSceneTest {
protected:
    GameManager* gm = nullptr;

    // Left empty on purpose: each test calls start() itself, so the tank size can be chosen before
    // the scene loads.
    void SetUp() override {}
    // Edits the scene data before loading it, then runs one frame so that the manager's start has
    // run.
    void start(int oilMax = 9) {
        json scene = MainScene();
        for (auto& root : scene["objects"])
            if (root["name"] == "GM") {
                root["components"][0]["oilIcon"] = At("OilIcon");
                root["components"][0]["oilMax"] = oilMax;
            }
        // The resting scale is 2 and not 1, so an icon put back to a fixed scale of 1 would be
        // caught.
        json icon = Obj("OilIcon");
        icon["transform"] = {{"scale", {2, 2, 2}}};
        scene["objects"].push_back(icon);
        gm = &loadMain(scene);
        tw->frames(1);
    }
    std::string hudOil() { return obj("Play/Hud/OilTxt")->getComponent<Text>()->text; }
    std::string mapOil() { return obj("Map/OilTxt")->getComponent<Text>()->text; }
    Vec3 iconScale() { return obj("OilIcon")->transform().localScale(); }
    Button& refill() { return *obj("OilPanel/OilButton")->getComponent<Button>(); }
    // Frames of 10 ms until the count-up has had time to finish; returns each new HUD value.
    std::vector<std::string> countUp(double seconds) {
        // Begins with the value already on screen, since the press itself shows "1" before a frame
        // has run.
        std::vector<std::string> seen{hudOil()};
        // For 0.8 s this makes 80 frames; a value is kept when it differs from the last one seen.
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            tw->world.runFrames(1, 0.01);
            if (hudOil() != seen.back()) seen.push_back(hudOil());
        }
        return seen;
    }
};

TEST_F(Oil, TheEmptyTankFreezesTheGameUntilTheRefillCountsUpAndSaves) {
    start();
    gm->oil = 0;
    gm->efSound = 1;
    gm->oilPopup();
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_TRUE(gm->isPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(refill().interactable);

    // A marker value: it shows that the press leaves the map text alone until the count-up ends.
    obj("Map/OilTxt")->getComponent<Text>()->text = "0";
    refill().Press();
    EXPECT_FALSE(shown("OilPanel"));
    EXPECT_FALSE(gm->isPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(gm->oil, 9) << "the tank is full at once";
    EXPECT_FALSE(refill().interactable);
    EXPECT_EQ(hudOil(), "1");
    // The resting scale of 2 times 1.2.
    EXPECT_EQ(iconScale(), (Vec3{2.4f, 2.4f, 2.4f}));
    EXPECT_EQ(mapOil(), "0") << "only the HUD counts";

    const auto seen = countUp(0.8);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(mapOil(), "9");
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", -1), 9);
    // The value must have been saved, not merely set in memory.
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    EXPECT_EQ(iconScale(), (Vec3{2, 2, 2}));
}

TEST_F(Oil, ASecondClickBeforeThePanelOpensAgainDoesNothing) {
    start();
    gm->oilPopup();
    refill().Press();
    countUp(0.8);
    gm->oil = 3;
    // The button has been locked since the first press and the panel was not reopened, so the tank
    // stays at 3. The HUD still reads 9 because writing the field does not redraw it.
    refill().Press();
    EXPECT_EQ(gm->oil, 3);
    EXPECT_EQ(hudOil(), "9");
}

TEST_F(Oil, ASmallerTankFillsToItsOwnSize) {
    start(5);
    gm->oilPopup();
    refill().Press();
    const auto seen = countUp(0.8);
    EXPECT_EQ(seen.back(), "5");
    // The values 1 to 5, each seen once.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", -1), 5);
}

TEST_F(Oil, ARefillDuringTheCountUpStartsItAgainFromTheRestingIcon) {
    start();
    gm->oilPopup();
    refill().Press();
    tw->world.runFrames(11, 0.01);  // part-way, the icon enlarged
    // Makes sure the second refill really lands while the icon is enlarged; otherwise the case
    // would go untested.
    ASSERT_EQ(iconScale(), (Vec3{2.4f, 2.4f, 2.4f}));
    gm->oilPopup();
    refill().Press();
    EXPECT_EQ(hudOil(), "1") << "the new count-up starts from 1";
    // Had the enlarged scale been taken as the resting one, this would be 2.4 x 1.2 = 2.88 and the
    // icon would never come back to 2.
    EXPECT_EQ(iconScale(), (Vec3{2.4f, 2.4f, 2.4f})) << "enlarged from the resting scale, not from the enlarged one";
    const auto seen = countUp(0.8);
    // Two count-ups running together would mix their numbers and give more than nine changes.
    EXPECT_EQ(seen.size(), 9u) << "one count-up only";
    EXPECT_EQ(iconScale(), (Vec3{2, 2, 2}));
}

TEST_F(Oil, ARunStartedDuringTheCountUpIsKeptByTheFinalSave) {
    start();
    gm->oilPopup();
    refill().Press();
    tw->world.runFrames(5, 0.01);
    // The tank already holds 9 while the HUD is still counting, so this leaves 8. The end of the
    // count-up must save the oil as it stands then, not the 9 it set out with.
    gm->oil -= 1;  // the gate of a start control
    gm->oilCheck();
    countUp(0.8);
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", -1), 8);
    EXPECT_EQ(mapOil(), "8");
    EXPECT_EQ(hudOil(), "8");
}

}  // namespace
}  // namespace gametest
