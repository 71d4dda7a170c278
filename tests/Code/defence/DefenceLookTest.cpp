/*
 * Checks how the defence mode looks and starts: its render settings, the red flash on a lost life,
 * and the panel that begins a run. The tests built on DefenceGame drive the game through its own
 * buttons, while the others load a tiny inline scene, so only the components named there take
 * part. Render settings and the time scale are reached through global accessors, so a test puts
 * them into a known state before the call it checks.
 */
#include "Code/defence/PostProcessEffect.h"
#include "Code/defence/defenceEnviroment.h"
#include "Code/defence/defencePanel.h"
#include "Code/services/settings/GraphicsSettingsManager.h"
#include "DefenceGame.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace defencetest {
namespace {

class Look : public DefenceGame {};

// The defence ground's look applies when its scene has loaded; Low keeps the fog off.
TEST_F(Look, TheEnvironmentAppliesWithFogOnlyAboveLow) {
    boot();
    for (GraphicsLevel level : {GraphicsLevel::Low, GraphicsLevel::Medium, GraphicsLevel::High}) {
        SCOPED_TRACE(static_cast<int>(level));
        GraphicsSettingsManager::Instance->SetGraphicsLevel(level);
        renderSettings().fog = level == GraphicsLevel::Low;  // the opposite of what should come
        press("UI/Lobby/TabDefence");
        press("UI/Lobby/StartButton");
        frames(3);
        ASSERT_TRUE(logged("환경값적용 "));
        RenderSettings& rs = renderSettings();
        EXPECT_EQ(rs.fog, level != GraphicsLevel::Low);
        EXPECT_FLOAT_EQ(rs.fogDensity, 0.01f);
        EXPECT_FLOAT_EQ(rs.fogStartDistance, 40);
        EXPECT_FLOAT_EQ(rs.fogEndDistance, 240);
        EXPECT_EQ(rs.ambientMode, AmbientMode::Flat);
        EXPECT_NE(rs.skybox, nullptr);
        // Going back to the lobby lets the next level press the same two buttons and load the
        // scene again.
        gm->lobbyScene();
        frames(2);
        // Emptied so that the next round's log check can be met only by a message from that round.
        world.log().clear();
    }
}

// The Part's defaults, and a missing light or settings manager skipped.
TEST(DefenceEnvironment, DefaultsApplyAndMissingPartsAreSkipped) {
    TestWorld t;
    t.world.addSystem<RenderSystem>();
    t.loadInline("S", R"({"objects": [{"name": "Env", "components": [{"type": "defenceEnviroment"}]},
        {"name": "Sun", "components": [{"type": "Light", "color": [1, 1, 1, 1]}]}]})");
    RenderSettings& rs = renderSettings();
    // Starts as true because a stray write of false would then show.
    rs.fog = true;
    defenceEnviroment* env = t.obj("Env")->getComponent<defenceEnviroment>();
    env->ApplyEnvironmentSettings();  // no light, no settings manager
    EXPECT_TRUE(rs.fog) << "without a settings manager the fog is left as it was";
    EXPECT_FLOAT_EQ(rs.fogStartDistance, -10);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, 180);
    EXPECT_FLOAT_EQ(rs.fogDensity, 0.01f);
    EXPECT_EQ(rs.ambientMode, AmbientMode::Skybox);
    EXPECT_EQ(rs.skybox, nullptr);
    Light* sun = t.obj("Sun")->getComponent<Light>();
    env->directionalLight = sun;
    rs.sun = sun;
    env->ApplyEnvironmentSettings();
    // The inline scene gave the light alpha 1, so 0 proves that the component's colour was
    // written.
    EXPECT_EQ(sun->color.a, 0) << "the light takes the (unset) colour";
    EXPECT_FLOAT_EQ(sun->intensity, 1);
}

// The overlay is loaded opaque white, and the single frame in SetUp lets the effect start and
// recolour it before a test body runs.
struct Flash : ::testing::Test {
    TestWorld t;
    PostProcessEffect* flash = nullptr;
    Image* overlay = nullptr;
    void SetUp() override {
        t.loadInline("S", R"({"objects": [{"name": "Flash", "components": [
            {"type": "PostProcessEffect", "damageOverlay": {"ref": "Flash/Overlay"}}],
            "children": [{"name": "Overlay", "components": [{"type": "Image", "color": [1, 1, 1, 1]}]}]}]})");
        flash = t.obj("Flash")->getComponent<PostProcessEffect>();
        overlay = t.obj("Flash/Overlay")->getComponent<Image>();
        t.frames(1);
    }
    // Runs fixed steps of 0.01 s, so 0.25 gives 25 frames. The added half rounds to the nearest
    // count, so a product just below a whole number loses no frame.
    void play(double seconds) { t.world.runFrames(static_cast<int>(seconds * 100 + 0.5), 0.01); }
};

TEST_F(Flash, EachLossFlashesRedAndFadesOutInHalfASecond) {
    EXPECT_EQ(overlay->color, (Color{1, 0, 0, 0})) << "red and clear at start";
    flash->ShowDamageEffect();
    EXPECT_GT(overlay->color.a, 0.45f);
    play(0.25);
    // The fade drops from 0.5 to 0 in 0.5 s, one unit of alpha per second, which leaves 0.25 here;
    // the tolerance is three frames' worth.
    EXPECT_NEAR(overlay->color.a, 0.25f, 0.03f);
    flash->ShowDamageEffect();  // a second loss while the first still fades
    EXPECT_GT(overlay->color.a, 0.45f);
    // Now 0.55 s after the first flash, past its whole fade, so any alpha left belongs to the
    // second one.
    play(0.3);
    EXPECT_GT(overlay->color.a, 0.0f);
    play(0.25);
    EXPECT_EQ(overlay->color.a, 0.0f) << "clear 0.5 s after the last loss";
    Time::setTimeScale(0);
    flash->ShowDamageEffect();
    // Twice the fade's length in unscaled time, so a fade that ignored the time scale would have
    // ended.
    play(1);
    EXPECT_GT(overlay->color.a, 0.45f) << "the flash holds while the game is paused";
    Time::setTimeScale(1);
    play(0.55);
    EXPECT_EQ(overlay->color.a, 0.0f);
}

TEST_F(Flash, ADurationOfZeroOrLessEndsClear) {
    for (float duration : {0.0f, -1.0f}) {
        flash->fadeDuration = duration;
        flash->ShowDamageEffect();
        play(0.05);
        // The exact comparison also fails on NaN, which a division by a zero duration could give.
        EXPECT_EQ(overlay->color.a, 0.0f) << duration;
    }
}

class Panel : public DefenceGame {
protected:
    defencePanel* panel = nullptr;
    void SetUp() override {
        enterDefence();
        // Made after the scene has loaded, with no scene data to fill in the panel's fields.
        GameObject& p = world.createGameObject("DefencePanel");
        panel = p.addComponent<defencePanel>();
    }
};

TEST_F(Panel, TheStartPanelSpendsOilAndHandsTheCarOver) {
    // With no oil the press must only open the oil panel; the second press, after the refill, is
    // the one that pays and hands over the car.
    gm->oil = 0;
    panel->OnRaceStart();
    EXPECT_TRUE(shown("OilPanel"));
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "the panel stays";
    EXPECT_EQ(Time::timeScale(), 0);
    gm->OnOilResetButtonClick();
    panel->OnRaceStart();
    EXPECT_EQ(gm->oil, 8);
    EXPECT_EQ(PlayerPrefs::GetInt("Oil", 0), 8);
    ASSERT_NE(gm->GetActivePlayer(), nullptr);
    EXPECT_TRUE(gm->GetActivePlayer()->canControl);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(gm->isDefencePlaying) << "the panel starts no defence action";
}

}  // namespace
}  // namespace defencetest
