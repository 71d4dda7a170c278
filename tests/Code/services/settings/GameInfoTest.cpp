// The control switcher: the layout buttons and the rear-view switch.
#include "Code/services/settings/GameInfo.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Code/game/GameManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// A reference by path; "Computer/Mark" reaches the child Mark of the object Computer.
json Ref(const std::string& path) { return json{{"ref", path}}; }
json Named(const std::string& name, bool active = true, json components = json::array()) {
    return json{{"name", name}, {"active", active}, {"components", components}};
}

// The flag decides which layout the scene shows before the start. Both marks get the same state,
// so with true the scene shows the two marks at once and the start has to sort them out.
json SwitcherScene(bool computerShownInScene) {
    json button = json::array({json{{"type", "Button"}}});
    json switcher = {{"type", "ControlSwitcher"},
                     {"computerButton", Ref("Computer")},
                     {"mobileButton", Ref("Mobile")},
                     {"computerControl", Ref("Keys")},
                     {"mobileControl", Ref("Pad")},
                     {"computerSelect", Ref("Computer/Mark")},
                     {"mobileSelect", Ref("Mobile/Mark")},
                     {"rearViewCheck", Ref("RearView/Off")}};
    auto withMark = [&](const char* name) {
        json b = Named(name, true, button);
        b["children"] = json::array({Named("Mark", computerShownInScene)});
        return b;
    };
    json rear = Named("RearView");
    rear["children"] = json::array({Named("Off")});
    // The GameManager is part of the scene because the rear-view flag lives in its Instance, which
    // the tests read next to the stored key.
    return json{{"objects", json::array({Named("GM", true, json::array({json{{"type", "GameManager"}}})),
                                         Named("Switcher", true, json::array({switcher})), withMark("Computer"),
                                         withMark("Mobile"), Named("Keys", computerShownInScene),
                                         Named("Pad", !computerShownInScene), rear})}};
}

struct SwitchWorld {
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    explicit SwitchWorld(int rearView = -1, bool computerShownInScene = true) {
        // A negative value leaves the key absent. A given value is set before the scene loads, so
        // the start can read it, and is not saved here: if nothing is unsaved afterwards, the
        // start did the saving.
        if (rearView >= 0) prefs.SetInt("isRearViewCamera", rearView);
        tw.loadInline("Main", SwitcherScene(computerShownInScene).dump());
        tw.frames(1);
    }
    ControlSwitcher& switcher() { return *tw.obj("Switcher")->getComponent<ControlSwitcher>(); }
    // Reads the object's own active flag, without regard to its parents.
    bool shown(const std::string& path) { return tw.obj(path)->activeSelf(); }
    // "keys" or "pad" with their marks, e.g. "pad+mark".
    std::string layout() {
        // With both layouts shown the result would hold "keys" and "pad", and with none it would
        // be empty. Comparing it with "pad+mark" therefore also proves that the keys are hidden.
        std::string s;
        if (shown("Keys")) s += "keys" + std::string(shown("Computer/Mark") ? "+mark" : "");
        if (shown("Pad")) s += "pad" + std::string(shown("Mobile/Mark") ? "+mark" : "");
        return s;
    }
    // Goes through the Button itself, so the handlers that the switcher attaches are tested too.
    void press(const char* button) { tw.obj(button)->getComponent<Button>()->Press(); }
};

TEST(ControlSwitcher, EveryLaunchStartsMobileAndTheButtonsSwitchTheLayout) {
    SwitchWorld w;  // the scene shows the computer layout; the start makes it mobile
    EXPECT_EQ(w.layout(), "pad+mark");
    w.press("Computer");
    EXPECT_EQ(w.layout(), "keys+mark");
    // A second press of the same button changes nothing: each button selects its layout and does
    // not toggle.
    w.press("Computer");
    EXPECT_EQ(w.layout(), "keys+mark");
    w.press("Mobile");
    EXPECT_EQ(w.layout(), "pad+mark");
    EXPECT_FALSE(w.prefs.HasKey("controlLayout")) << "the layout is not kept";
}

TEST(ControlSwitcher, TheRearViewSwitchFlipsTheFlagItsMarkAndTheKey) {
    {
        SCOPED_TRACE("off at start (the default)");
        SwitchWorld w;
        EXPECT_TRUE(w.shown("RearView/Off"));
        // Called directly, as the scene has no button for it. The "Off" mark is the inverse of the
        // flag: shown at 0, hidden at 1.
        w.switcher().SetrearViewCamera();
        EXPECT_FALSE(w.shown("RearView/Off"));
        EXPECT_EQ(GameManager::Instance->isRearViewCamera, 1);
        EXPECT_EQ(w.prefs.GetInt("isRearViewCamera"), 1);
        // The switch writes the key but leaves saving to others.
        EXPECT_TRUE(w.prefs.hasUnsavedChanges());
        w.switcher().SetrearViewCamera();
        EXPECT_TRUE(w.shown("RearView/Off"));
        EXPECT_EQ(GameManager::Instance->isRearViewCamera, 0);
        // The default -1 tells a stored 0 from a missing key.
        EXPECT_EQ(w.prefs.GetInt("isRearViewCamera", -1), 0);
    }
    {
        SCOPED_TRACE("on at start");
        SwitchWorld w(1);
        EXPECT_FALSE(w.shown("RearView/Off"));
        w.switcher().SetrearViewCamera();
        EXPECT_TRUE(w.shown("RearView/Off"));
        EXPECT_EQ(w.prefs.GetInt("isRearViewCamera", -1), 0);
    }
    // Only 0 and 1 are valid. Any of these values becomes 0 and does not count as "on", although
    // it is not zero.
    for (const int stored : {7, 2, 100}) {
        SCOPED_TRACE(testing::Message() << "a stored " << stored << " is off from the start");
        SwitchWorld w(stored);
        EXPECT_EQ(GameManager::Instance->isRearViewCamera, 0);
        EXPECT_EQ(w.prefs.GetInt("isRearViewCamera", -1), 0);
        EXPECT_FALSE(w.prefs.hasUnsavedChanges()) << "the correction is saved";
        EXPECT_TRUE(w.tw.world.log().contains("saved \"isRearViewCamera\" was"));
        EXPECT_TRUE(w.shown("RearView/Off"));
        // The switch starts from the corrected 0, so the first call gives 1 and the second 0, just
        // as after a launch without a stored value.
        w.switcher().SetrearViewCamera();
        EXPECT_FALSE(w.shown("RearView/Off"));
        EXPECT_EQ(GameManager::Instance->isRearViewCamera, 1);
        EXPECT_EQ(w.prefs.GetInt("isRearViewCamera", -1), 1);
        w.switcher().SetrearViewCamera();
        EXPECT_TRUE(w.shown("RearView/Off"));
        EXPECT_EQ(GameManager::Instance->isRearViewCamera, 0);
    }
}

}  // namespace
