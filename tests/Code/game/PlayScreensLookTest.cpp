// What the player reads on the play HUD and the settings of the real main
// scene: the boost gauge in both control layouts and the guide's boost line in
// every language, one balance text that every count-up writes, settings
// switches that name their state, the camera view popup's pair of buttons, and
// flag pictures that carry their language's own name.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Code/car/Player.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/game/PlaySceneCode.h"
#include "Code/services/settings/GameInfo.h"
#include "Code/services/sound/Sounder.h"
#include "Code/stagemode/ResultAction.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/support/RealGame.h"

namespace {

const char* const kSettings = "UI/Lobby/SettingPanel/Settings/";

std::vector<std::string> ShownTexts(RealGame& game, const std::string& under) {
    std::vector<std::string> out;
    if (GameObject* root = game.obj(under))
        for (Text* t : root->getComponentsInChildren<Text>(false))
            if (t->gameObject().activeInHierarchy() && !t->text.empty()) out.push_back(t->text);
    return out;
}

bool AnyHolds(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

void StartNormalRun(RealGame& game) {
    ASSERT_TRUE(game.click("UI/Lobby/StartButton"));
    game.seconds(4);
}

TEST(PlayScreensLook, TheBoostGaugeShowsInBothControlLayouts) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    ASSERT_TRUE(game.click("UI/Lobby/SettingsButton"));
    ASSERT_TRUE(game.click(std::string(kSettings) + "ComputerLayout"));
    ASSERT_TRUE(game.click("UI/Lobby/SettingPanel/Frame/Close"));
    StartNormalRun(game);
    game.click("Play/HUD/GuideRacingPanel/Body/Close");
    ASSERT_TRUE(game.click("Play/HUD/NextPanel/Body/Start"));
    Player* car = game.obj("Play/Cars/Car0")->getComponent<Player>();
    ASSERT_TRUE(car && car->boosterGauge.get());
    GameObject& gauge = car->boosterGauge.get()->gameObject();
    EXPECT_TRUE(game.obj("Play/HUD/KeysHint")->activeInHierarchy());
    EXPECT_FALSE(game.obj("Play/HUD/DrivingControls")->activeInHierarchy());
    EXPECT_TRUE(gauge.activeInHierarchy()) << "keyboard layout";
    game.obj("Services/ControlSwitcher")->getComponent<ControlSwitcher>()->SetMobileActive();
    EXPECT_TRUE(game.obj("Play/HUD/DrivingControls")->activeInHierarchy());
    EXPECT_TRUE(gauge.activeInHierarchy()) << "touch layout";
}

// The guide says how to boost, with the same words as the keys hint and the boost button.
TEST(PlayScreensLook, TheFirstRunGuideNamesTheBoostKeyAndButtonInEveryLanguage) {
    struct Words {
        const char* locale;
        const char* space;
        const char* button;
    };
    for (const Words& w : {Words{"en-US", "Space", "BOOST"}, Words{"ko-KR", "Space", "부스트"},
                           Words{"ja-JP", "Space", "ブースト"}, Words{"ru-RU", "Space", "УСКОР."},
                           Words{"zh-CN", "Space", "加速"}, Words{"de-DE", "Leertaste", "BOOST"},
                           Words{"fr-FR", "Espace", "TURBO"}}) {
        SCOPED_TRACE(w.locale);
        RealGame game(w.locale);
        ASSERT_TRUE(game.loaded);
        game.frames(2);
        ASSERT_TRUE(game.click("UI/Intro/Next"));
        StartNormalRun(game);
        ASSERT_TRUE(game.obj("Play/HUD/GuideRacingPanel")->activeInHierarchy());
        const std::vector<std::string> guide = ShownTexts(game, "Play/HUD/GuideRacingPanel");
        const bool named = std::any_of(guide.begin(), guide.end(), [&](const std::string& t) {
            return t.find(w.space) != std::string::npos && t.find(w.button) != std::string::npos;
        });
        EXPECT_TRUE(named) << "a guide line with " << w.space << " and " << w.button;
        game.show("Play/HUD/DrivingControls/Booster");
        game.show("Play/HUD/KeysHint");
        game.frames(1);
        EXPECT_TRUE(AnyHolds(ShownTexts(game, "Play/HUD/DrivingControls/Booster"), w.button));
        const std::vector<std::string> keys = ShownTexts(game, "Play/HUD/KeysHint");
        EXPECT_TRUE(AnyHolds(keys, w.space));
        EXPECT_TRUE(AnyHolds(keys, w.button) || std::string(w.locale) != "ko-KR") << "one word for the boost";
    }
}

// The HUD's balance is the one text that the tally and the defence reward count the balance up in, and it is
// drawn over their panels.
TEST(PlayScreensLook, EveryCountUpWritesTheHudsBalanceDrawnOverThePanels) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    Text* hud = game.obj("Play/Logic/PlaySceneCode")->getComponent<PlaySceneCode>()->totalMoneyTxt.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(game.obj("Play/Logic/ResultAction")->getComponent<ResultAction>()->totalMoneyTxt.get(), hud);
    EXPECT_EQ(game.obj("Play/Logic/DefenceSceneLoad")->getComponent<DefenceSceneLoad>()->totalMoneyTxt.get(), hud);
    GameObject* box = hud->gameObject().parent();
    ASSERT_NE(box, nullptr);
    for (const char* panel : {"Play/HUD/ResultPanel", "Play/HUD/DefenceUI"}) {
        GameObject* p = game.obj(panel);
        ASSERT_TRUE(p && p->parent() == box->parent()) << panel;
        EXPECT_GT(box->transform().siblingIndex(), p->transform().siblingIndex()) << "drawn after " << panel;
    }
}

// Each switch names its state: ON while on, OFF while off, with the off mark (the object the game shows
// while off) covering the whole button.
TEST(PlayScreensLook, TheSettingsSwitchesNameTheirState) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    game.frames(2);
    ASSERT_TRUE(game.click("UI/Intro/Next"));
    ASSERT_TRUE(game.click("UI/Lobby/SettingsButton"));
    Sounder* sounder = game.obj("Services/Sounder")->getComponent<Sounder>();
    ControlSwitcher* controls = game.obj("Services/ControlSwitcher")->getComponent<ControlSwitcher>();
    ASSERT_TRUE(sounder && controls);
    struct Switch {
        std::string path;
        GameObject* mark;
    };
    const std::vector<Switch> switches{
        {std::string(kSettings) + "MusicSwitch", sounder->bgSoundButton.get()->gameObject().child(1)},
        {std::string(kSettings) + "EffectSwitch", sounder->efSoundButton.get()->gameObject().child(1)},
        {std::string(kSettings) + "RearViewSwitch", controls->rearViewCheck.get()}};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.path);
        ASSERT_NE(s.mark, nullptr);
        // What the player sees: the shown texts that the shown off mark, an opaque face drawn after them, does
        // not cover.
        auto seen = [&] {
            std::vector<std::string> out;
            const Image* face = s.mark->getComponent<Image>();
            const bool covering = s.mark->activeInHierarchy() && face && face->color.a >= 0.99f;
            const Rect cover = uiCanvasRect(*s.mark);
            for (Text* t : game.obj(s.path)->getComponentsInChildren<Text>(false)) {
                if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
                bool inMark = false;
                for (GameObject* p = &t->gameObject(); p; p = p->parent()) inMark |= p == s.mark;
                const Rect r = uiCanvasRect(t->gameObject());
                const bool under = r.x >= cover.x && r.y >= cover.y && r.x + r.width <= cover.x + cover.width &&
                                   r.y + r.height <= cover.y + cover.height;
                if (inMark || !covering || !under) out.push_back(t->text);
            }
            return out;
        };
        for (int flip = 0; flip < 2; ++flip) {
            const bool off = s.mark->activeSelf();
            const std::vector<std::string> texts = seen();
            const bool saysOn = std::find(texts.begin(), texts.end(), "ON") != texts.end();
            const bool saysOff = std::find(texts.begin(), texts.end(), "OFF") != texts.end();
            EXPECT_EQ(saysOff, off);
            EXPECT_EQ(saysOn, !off);
            if (off) {
                const Rect mark = uiCanvasRect(*s.mark), button = uiCanvasRect(*game.obj(s.path));
                EXPECT_GE(mark.width * mark.height, 0.95f * button.width * button.height) << "covers the button";
            }
            ASSERT_TRUE(game.click(s.path));
            EXPECT_NE(s.mark->activeSelf(), off);
        }
    }
}

// The camera view popup's two actions are a dialog pair like the tuning screen's confirm popup: one size,
// the same spacing.
TEST(PlayScreensLook, TheCameraViewButtonsAreADialogPairOfTheGamesSize) {
    RealGame game("en-US");
    ASSERT_TRUE(game.loaded);
    auto rectOf = [&](const std::string& path) {
        GameObject* g = game.obj(path);
        EXPECT_NE(g, nullptr) << path;
        return g ? g->getComponent<RectTransform>() : nullptr;
    };
    const RectTransform* close = rectOf("CameraView/CameraViewPopup/Body/Close");
    const RectTransform* apply = rectOf("CameraView/CameraViewPopup/Body/Apply");
    const RectTransform* ok = rectOf("UI/Tuning/ConfirmDowngradePopup/ConfirmButton");
    const RectTransform* cancel = rectOf("UI/Tuning/ConfirmDowngradePopup/CancelButton");
    ASSERT_TRUE(close && apply && ok && cancel);
    EXPECT_EQ(close->sizeDelta, apply->sizeDelta);
    EXPECT_EQ(close->sizeDelta, ok->sizeDelta);
    EXPECT_EQ(close->anchoredPosition.y, apply->anchoredPosition.y);
    const auto gap = [](const RectTransform& a, const RectTransform& b) {
        return std::abs(b.anchoredPosition.x - a.anchoredPosition.x) - (a.sizeDelta.x + b.sizeDelta.x) / 2;
    };
    EXPECT_FLOAT_EQ(gap(*close, *apply), gap(*ok, *cancel));
}

// Each flag picture has the flag at the top and a dark band under it with light text in it (the
// language's name), different in every picture.
TEST(PlayScreensLook, EachFlagPictureCarriesItsLanguagesName) {
    std::vector<std::vector<bool>> inks;
    for (const char* code : {"en", "ko", "ja", "ru", "zh-Hans", "de", "fr"}) {
        SCOPED_TRACE(code);
        const std::string path = std::string(COURIER_SOURCE_DIR) + "/assets/ui/flags/" + code + ".png";
        int w = 0, h = 0, n = 0;
        stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << path;
        EXPECT_EQ(w, h) << "the list draws its pictures square";
        int opaque = 0, light = 0, total = 0;
        std::vector<bool> ink;
        for (int y = h * 3 / 4; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const stbi_uc* p = px + (static_cast<size_t>(y) * w + x) * 4;
                ++total;
                if (p[3] == 255) ++opaque;
                const bool lit = p[3] == 255 && p[0] > 180 && p[1] > 180 && p[2] > 180;
                light += lit;
                ink.push_back(lit);
            }
        stbi_image_free(px);
        EXPECT_EQ(opaque, total) << "a solid band";
        EXPECT_GT(light, total / 12) << "text in the band";
        EXPECT_LT(light, total / 2) << "on a dark band";
        for (const auto& other : inks) EXPECT_NE(other, ink) << "a name of its own";
        inks.push_back(ink);
    }
}

}  // namespace
