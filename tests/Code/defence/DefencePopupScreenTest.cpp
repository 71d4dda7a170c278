// The defence popup as the player meets it: the first-time guide lies over the
// start popup at its size and place, the reward highlight shines round the
// collect button (and nowhere in the world behind the popup), and leaving through the all-clear popup's
// lobby button leaves nothing of that popup behind for the next visit.
#include "DefenceGame.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace defencetest {
namespace {

class PopupScreen : public DefenceGame {};

TEST_F(PopupScreen, TheGuideCoversTheStartPopupAtItsSizeAndPlace) {
    enterDefence();
    ASSERT_TRUE(shown("Play/HUD/GuideDefencePanel"));
    ASSERT_TRUE(shown(kPopup));
    const Rect guide = uiCanvasRect(*obj("Play/HUD/GuideDefencePanel/Body"));
    const Rect popup = uiCanvasRect(*obj(kPopup));
    EXPECT_FLOAT_EQ(guide.x, popup.x);
    EXPECT_FLOAT_EQ(guide.y, popup.y);
    EXPECT_FLOAT_EQ(guide.width, popup.width);
    EXPECT_FLOAT_EQ(guide.height, popup.height);
    // Every control of the popup lies inside its panel.
    for (const char* name : {"StartBtn", "NextBtn", "ContinuBtn", "ReplayBtn", "NextStepBtn", "AllClearBtn",
                             "LobbyBtn", "RewardBtn"}) {
        SCOPED_TRACE(name);
        const Rect r = uiCanvasRect(*obj(kPopup + name));
        EXPECT_GE(r.x, popup.x);
        EXPECT_GE(r.y, popup.y);
        EXPECT_LE(r.x + r.width, popup.x + popup.width);
        EXPECT_LE(r.y + r.height, popup.y + popup.height);
    }
    press("Play/HUD/GuideDefencePanel/Body/Close");
    frames(1);
    EXPECT_FALSE(shown("Play/HUD/GuideDefencePanel"));
    EXPECT_TRUE(shown(kPopup)) << "the start popup stays once the guide is closed";
}

// The stage clear shows the highlight: pictures framing the collect button. Its particle system only keeps
// the play state: particles are drawn in the world by the play camera, far from the button.
TEST_F(PopupScreen, TheRewardHighlightFramesTheCollectButton) {
    startStage();
    spawner()->StageClear();
    frames(1);
    GameObject* fx = obj(kPopup + "RewardBtn/RewardFx");
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(fx->activeInHierarchy());
    ParticleSystem* particles = fx->getComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_TRUE(particles->emissionRate <= 0 || particles->maxParticles <= 0) << "world particles under the popup";
    const Rect button = uiCanvasRect(*obj(kPopup + "RewardBtn"));
    constexpr float kReach = 24;
    int pictures = 0;
    fx->forEachInHierarchy(
        [&](GameObject& g) {
            if (!g.getComponent<Image>() || !g.activeInHierarchy()) return;
            ++pictures;
            const Rect r = uiCanvasRect(g);
            EXPECT_GE(r.x, button.x - kReach) << g.path();
            EXPECT_GE(r.y, button.y - kReach) << g.path();
            EXPECT_LE(r.x + r.width, button.x + button.width + kReach) << g.path();
            EXPECT_LE(r.y + r.height, button.y + button.height + kReach) << g.path();
            // A frame round the button, not a cover over its caption.
            EXPECT_TRUE(r.width < 20 || r.height < 20) << g.path();
        },
        true);
    EXPECT_GE(pictures, 4);
}

TEST_F(PopupScreen, TheAllClearLobbyButtonLeavesACleanStartPopupForTheNextVisit) {
    PlayerPrefs::SetInt("defenceStage", 10);
    PlayerPrefs::SetInt("defenceStep", 1000);
    startStage();
    seconds(1);
    runOverAll();
    frames(1);
    press(kPopup + "NextBtn");
    ASSERT_EQ(text(kPopup + "Title"), "모두 완료!");
    ASSERT_EQ(shownButtons(), (std::vector<std::string>{"AllClearBtn", "LobbyBtn"}));
    press(kPopup + "LobbyBtn");
    frames(2);
    EXPECT_TRUE(shown("UI/Lobby"));
    EXPECT_FALSE(shown(kPopup));
    EXPECT_FALSE(obj(kPopup + "LobbyBtn")->activeSelf()) << "the lobby button is left shown";
    EXPECT_FALSE(obj(kPopup + "AllClearBtn")->activeSelf());
    enterDefence();
    EXPECT_EQ(text(kPopup + "Title"), "방어 시작");
    EXPECT_EQ(shownButtons(), std::vector<std::string>{"StartBtn"});
}

}  // namespace
}  // namespace defencetest
