/*
 * Builds a small main scene as JSON, wakes the play root in a chosen mode, and checks which HUD
 * blocks, guides and texts come up. HudScene() extends the fixture's scene, and SetUp() loads it
 * and keeps the GameManager in `gm`. A test then writes mode flags and counters on `gm` and calls
 * enter(), so that the HUD reads them as it wakes. The table tests run their cases in one world,
 * so objects keep their state from case to case and each case sets what it relies on.
 */
#include "Code/game/PlaySceneCode.h"

#include <string>

#include "Code/services/money/CurrencyFormatter.h"
#include "MainSceneFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace gametest {
namespace {

// The HUD with every object it shows or hides.
json HudScene() {
    json scene = MainScene();
    for (auto& root : scene["objects"]) {
        if (root["name"] == "GM") {
            // The references are paths to objects that are added further down, so the names here
            // and there must match exactly. They go into GM's first component, which ties this to
            // the component order in MainScene().
            root["components"][0]["racePanel"] = At("Play/Hud/RacePanel");
            root["components"][0]["nextPanel"] = At("Play/Hud/NextPanel");
        }
        if (root["name"] != "Play") continue;
        for (auto& child : root["children"]) {
            if (child["name"] != "Hud") continue;
            json& hud = child["components"][0];
            hud["totalMoneyTxt"] = At("Play/Hud/Money");
            hud["rearView"] = At("Play/Hud/RearView");
            hud["cityObj"] = At("Play/City");
            hud["roadObj"] = At("Play/Road");
            hud["defenceUI"] = At("Play/Hud/DefenceUI");
            hud["guideDefencePanel"] = At("Play/Hud/GuideDefence");
            hud["guideRacingPanel"] = At("Play/Hud/GuideRacing");
            hud["closeBtn"] = At("Play/Hud/GuideDefence/Close");
            hud["closeBtn2"] = At("Play/Hud/GuideRacing/Close");
            // One JSON value serves both guides. Each Obj() call puts it into a separate object,
            // so the two Close buttons have separate listener lists.
            json button = json::array({json{{"type", "Button"}}});
            for (const char* name : {"RearView", "DefenceUI", "RacePanel", "NextPanel"})
                child["children"].push_back(Obj(name, json::array(), json::array(), false));
            child["children"].push_back(Obj("Money", json::array({json{{"type", "Text"}}})));
            child["children"].push_back(Obj("GuideDefence", json::array(), json::array({Obj("Close", button)}), false));
            child["children"].push_back(Obj("GuideRacing", json::array(), json::array({Obj("Close", button)}), false));
        }
        root["children"].push_back(Obj("City", json::array(), json::array(), false));
        root["children"].push_back(Obj("Road", json::array(), json::array(), false));
    }
    return scene;
}

class Hud : public MainSceneTest {
protected:
    GameManager* gm = nullptr;
    void SetUp() override {
        gm = &loadMain(HudScene());
        tw->frames(1);
    }
    PlaySceneCode& hud() { return *gm->playSceneCode; }
    // Switching off first guarantees a real change from inactive to active, whatever state Play
    // was left in. Flags must be set before this call, because the HUD picks them up while it
    // wakes.
    void enter() {
        obj("Play")->setActive(false);
        obj("Play")->setActive(true);
    }
};

TEST_F(Hud, EachModeShowsItsOwnBlocksAndPanels) {
    struct Case {
        const char* mode;
        bool racing, defence;
        int rearViewOption;
        // rear view, race panel, next panel, road and city, defence block
        bool rear, race, next, scenery, defenceUI;
    };
    // The first two rows differ only in the rear view option, so they pin that option's effect in
    // racing. The last two have the option on and still expect no rear view, so it takes racing as
    // well. Only defence hides the road and city.
    const Case cases[] = {
        {"racing", true, false, 1, true, true, false, true, false},
        {"racing without the rear view", true, false, 0, false, true, false, true, false},
        {"defence", false, true, 1, false, false, false, false, true},
        {"normal", false, false, 1, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        gm->isRearViewCamera = c.rearViewOption;
        // An object that enter() fails to write keeps this flipped state. For example, RacePanel
        // ends the first case shown, is hidden here, and has to come back in the second.
        for (const char* p : {"Play/Hud/RearView", "Play/Hud/RacePanel", "Play/Hud/NextPanel", "Play/City", "Play/Road"})
            obj(p)->setActive(!obj(p)->activeSelf());  // the opposite of the last run
        enter();
        EXPECT_EQ(shown("Play/Hud/RearView"), c.rear);
        EXPECT_EQ(shown("Play/Hud/RacePanel"), c.race);
        EXPECT_EQ(shown("Play/Hud/NextPanel"), c.next);
        EXPECT_EQ(shown("Play/City"), c.scenery);
        EXPECT_EQ(shown("Play/Road"), c.scenery);
        EXPECT_EQ(shown("Play/Hud/DefenceUI"), c.defenceUI);
    }
}

TEST_F(Hud, TheFirstTimeGuidesShowOnlyAtTheStartOfTheirMode) {
    struct Case {
        const char* mode;
        bool racing, defence;
        int stage, step;
        bool racingGuideBefore, defenceGuideBefore;
        bool racingGuide, defenceGuide;
    };
    // Where a guide must be written, its state before is mostly the opposite of the expected one:
    // "defence step 1" starts with racing shown and defence hidden, and ends the other way round.
    // In the step 2 rows the mode's own guide must come out as it went in, while the other mode's
    // guide ends hidden.
    const Case cases[] = {
        {"normal area 1 step 1", false, false, 1, 1, false, true, true, false},
        {"normal area 1 step 2 keeps the guide's state", false, false, 1, 2, true, true, true, false},
        {"normal area 1 step 2", false, false, 1, 2, false, false, false, false},
        {"racing area 1 step 1", true, false, 1, 1, false, true, true, false},
        {"racing area 2", true, false, 2, 1, false, false, false, false},
        {"defence step 1", false, true, 1, 1, true, false, false, true},
        {"defence step 2 keeps the guide's state", false, true, 1, 2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        // Both area counters get the same value, and so do the three step counters below, so a
        // case does not depend on which one its mode reads.
        gm->stage = gm->racingStage = c.stage;
        gm->step = gm->racingStep = gm->defenceStep = c.step;
        obj("Play/Hud/GuideRacing")->setActive(c.racingGuideBefore);
        obj("Play/Hud/GuideDefence")->setActive(c.defenceGuideBefore);
        enter();
        EXPECT_EQ(shown("Play/Hud/GuideRacing"), c.racingGuide);
        EXPECT_EQ(shown("Play/Hud/GuideDefence"), c.defenceGuide);
    }
}

// The balance in memory (5) and the stored one (1234) differ on purpose: the money text has to
// come from the prefs, while the oil text follows the field on `gm`. Using the game's own
// formatter for the expected text keeps the check independent of the locale.
TEST_F(Hud, TextsShowTheOilAndTheStoredBalance) {
    gm->oil = 4;
    gm->totalMoney = 5;
    PlayerPrefs::SetInt("totalMoney", 1234);
    enter();
    EXPECT_EQ(obj("Play/Hud/OilTxt")->getComponent<Text>()->text, "4");
    EXPECT_EQ(obj("Play/Hud/Money")->getComponent<Text>()->text, CurrencyFormatter::FormatLocalizedMoney(1234));
}

// Binding happens on entry, so listeners could pile up: ten entries must still leave one on each
// button, not ten.
TEST_F(Hud, ManyEntriesBindEachCloseButtonOnce) {
    for (int i = 0; i < 10; ++i) enter();
    Button& close = *obj("Play/Hud/GuideRacing/Close")->getComponent<Button>();
    EXPECT_EQ(close.onClick.listenerCount(), 1u);
    EXPECT_EQ(obj("Play/Hud/GuideDefence/Close")->getComponent<Button>()->onClick.listenerCount(), 1u);
    // Shown by hand, so that the last check cannot pass on a guide that was hidden already.
    obj("Play/Hud/GuideRacing")->setActive(true);
    close.Press();
    EXPECT_FALSE(shown("Play/Hud/GuideRacing"));
}

TEST_F(Hud, PauseFreezesTimeAndResumeRunsItAgain) {
    enter();
    hud().OnPause();
    EXPECT_TRUE(shown("Play/Hud/Pause"));
    EXPECT_TRUE(gm->isPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    hud().OnReseme();
    EXPECT_FALSE(shown("Play/Hud/Pause"));
    EXPECT_FALSE(gm->isPause);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    hud().OnPause();
    // This test enters play through enter(), not playScene(), so the run flag is set by hand to
    // make lobbyScene() leave a run. Time has to run again and the pause panel has to go without
    // OnReseme() being called.
    gm->isPlaying = true;
    gm->lobbyScene();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(shown("Play/Hud/Pause"));
}

}  // namespace
}  // namespace gametest
