// Walks every screen of the real main scene as a player reaches it (intro,
// lobby and its popups, settings, loading, pre-run panel, the run, pause, the
// tally and the other play panels), calling `visit` with a name at each.
// Panels the flow reaches only late are shown for the visit and hidden again.
#pragma once

#include <functional>
#include <string>

#include "tests/support/RealGame.h"

namespace screenwalk {

using Visit = std::function<void(const std::string& screen)>;

// Shows an object for as long as it lives, then puts its own active flag back.
class ShownWhile {
public:
    ShownWhile(RealGame& game, const std::string& path) : object_(game.obj(path)) {
        if (!object_) {
            ADD_FAILURE() << "no object " << path;
            return;
        }
        was_ = object_->activeSelf();
        object_->setActive(true);
    }
    ~ShownWhile() {
        if (object_) object_->setActive(was_);
    }
    explicit operator bool() const { return object_ != nullptr; }

private:
    GameObject* object_;
    bool was_ = false;
};

inline void Peek(RealGame& game, const std::string& path, const Visit& visit) {
    if (ShownWhile shown{game, path}) visit(path);
}

// Shows a screen root and one of its views together for the visit.
inline void PeekWithin(RealGame& game, const std::string& root, const std::string& view, const Visit& visit) {
    if (ShownWhile shown{game, root}) Peek(game, root + "/" + view, visit);
}

inline void Walk(RealGame& game, const Visit& visit) {
    EXPECT_TRUE(game.loaded);
    game.frames(2);
    visit("intro");
    EXPECT_TRUE(game.click("UI/Intro/Next"));
    visit("lobby");
    Peek(game, "UI/Lobby/AllClearPanel", visit);
    Peek(game, "UI/Lobby/BuyPanel", visit);
    EXPECT_TRUE(game.click("UI/Lobby/DailyBonusButton"));
    visit("daily bonus");
    EXPECT_TRUE(game.click("UI/DailyBonusPanel/Body/Close"));
    EXPECT_TRUE(game.click("UI/Lobby/TuningButton"));
    visit("tuning");
    for (const char* popup : {"UI/Tuning/AlertPopup", "UI/Tuning/SuccessPopup", "UI/Tuning/ConfirmDowngradePopup"})
        Peek(game, popup, visit);
    EXPECT_TRUE(game.click("UI/Tuning/Back"));
    EXPECT_TRUE(game.click("UI/Lobby/MapButton"));
    visit("stage map");
    Peek(game, "UI/StageMap/RewardPopup", visit);
    EXPECT_TRUE(game.click("UI/StageMap/Lobby"));
    EXPECT_TRUE(game.click("UI/Lobby/DriversButton"));
    game.frames(2);
    visit("drivers");
    Peek(game, "AvatarCanvas/AlertPanel", visit);
    Peek(game, "AvatarCanvas/ImgViewer", visit);
    EXPECT_TRUE(game.click("AvatarCanvas/Back"));
    game.frames(2);
    EXPECT_TRUE(game.click("UI/Lobby/SettingsButton"));
    visit("settings");
    EXPECT_TRUE(game.click("UI/Lobby/SettingPanel/Frame/Close"));
    Peek(game, "CameraView/CameraViewPopup", visit);
    // Screens the lobby hands over to: the lobby hides while they show.
    game.show("UI/Lobby", false);
    PeekWithin(game, "UI/EndScreen", "SuccessPanel", visit);
    // Showing the end screen opens its area view; its next button hands that over to the other two.
    for (const char* view : {"StepPanel", "AllClearPanel"}) {
        ShownWhile end{game, "UI/EndScreen"};
        game.show("UI/EndScreen/SuccessPanel", false);
        Peek(game, std::string("UI/EndScreen/") + view, visit);
    }
    game.show("UI/Lobby", true);
    PeekWithin(game, "StageTest", "SetTest", visit);
    EXPECT_TRUE(game.click("UI/Lobby/StartButton"));
    visit("loading");
    for (const char* info : {"LoadingScreen/Panel/RacingInfo", "LoadingScreen/Panel/DefenceInfo"}) {
        GameObject* normal = game.obj("LoadingScreen/Panel/NormalInfo");
        const bool wasNormal = normal && normal->activeSelf();
        if (normal) normal->setActive(false);
        Peek(game, info, visit);
        if (normal) normal->setActive(wasNormal);
    }
    game.seconds(4);
    visit("pre-run");
    EXPECT_TRUE(game.click("Play/HUD/GuideRacingPanel/Body/Close"));
    EXPECT_TRUE(game.click("Play/HUD/NextPanel/Body/Start"));
    game.frames(5);
    visit("run");
    Peek(game, "Play/HUD/DrivingControls/Booster", visit);
    Peek(game, "Play/HUD/RearView", visit);
    Peek(game, "Play/HUD/ItemPopup", visit);
    EXPECT_TRUE(game.click("Play/HUD/Pause"));
    visit("pause");
    EXPECT_TRUE(game.click("Play/HUD/PausePanel/Body/Resume"));
    for (const char* panel : {"Play/HUD/ResultPanel", "Play/HUD/AlertPanel", "Play/HUD/GuideDefencePanel",
                              "Play/HUD/RacePanel", "Play/HUD/FaildPopup", "Play/HUD/KeysHint", "OilPanel"})
        Peek(game, panel, visit);

    // The racing and defence runs, from the lobby again.
    for (const char* tab : {"UI/Lobby/TabRacing", "UI/Lobby/TabDefence"}) {
        EXPECT_TRUE(game.click("Play/HUD/Pause"));
        EXPECT_TRUE(game.click("Play/HUD/PausePanel/Body/Lobby"));
        game.frames(2);
        EXPECT_TRUE(game.click(tab));
        EXPECT_TRUE(game.click("UI/Lobby/StartButton"));
        game.seconds(4);
        const std::string mode = std::string(tab).substr(std::string("UI/Lobby/Tab").size());
        visit(mode + " start");
        GameObject* guide = game.obj("Play/HUD/GuideDefencePanel");
        if (guide && guide->activeInHierarchy()) {
            EXPECT_TRUE(game.click("Play/HUD/GuideDefencePanel/Body/Close"));
        }
        visit(mode + " panel");
        const char* start = mode == "Racing" ? "Play/HUD/RacePanel/Body/Start" : "Play/HUD/DefenceUI/DefencePopup/Body/StartBtn";
        EXPECT_TRUE(game.click(start));
        game.seconds(1.5);
        visit(mode + " run");
    }
}

}  // namespace screenwalk
