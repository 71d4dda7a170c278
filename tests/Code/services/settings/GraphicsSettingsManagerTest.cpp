/*
 * Starts GraphicsSettingsManager in small JSON scenes and checks what a graphics level changes:
 * the render pipeline asset, the fog, the shadows of the main light, the visible check mark and
 * the "GraphicsSetting" key. Manager and Scene build the JSON, SettingsWorld registers the prefs
 * and render systems, loads the scene and runs one frame, and the tests read the outcome back from
 * the engine. A stored level has to be in the prefs before launch, because the manager reads it
 * while it starts. Later changes come from presses on the scene's own buttons.
 */
#include "Code/services/settings/GraphicsSettingsManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Code/services/settings/GleamGraphicsController.h"
#include "Code/services/settings/QualityManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// Logged when the chosen level has no pipeline asset. Tests that expect it count exactly one line,
// so logging it twice for one change would fail them.
constexpr const char* kNullAsset = "Selected Gleam Asset is null.";

json RefTo(const std::string& path) { return json{{"ref", path}}; }

// The child must be called "Check": the manager's references and checksShown both find it by the
// path "Settings/<name>/Check".
json LevelButton(const std::string& name) {
    return json{{"name", name},
                {"components", json::array({json{{"type", "Button"}}})},
                {"children", json::array({json{{"name", "Check"}}})}};
}

// The controller sits on the same object as the manager, so gleamController refers to "Settings"
// itself. Each flag leaves its key out of the JSON instead of writing a null.
json Manager(bool withLight = true, bool withMediumAsset = true) {
    json gsm = {{"type", "GraphicsSettingsManager"},
                {"lowButton", RefTo("Settings/Low")},
                {"mediumButton", RefTo("Settings/Medium")},
                {"highButton", RefTo("Settings/High")},
                {"lowCheck", RefTo("Settings/Low/Check")},
                {"mediumCheck", RefTo("Settings/Medium/Check")},
                {"highCheck", RefTo("Settings/High/Check")},
                {"gleamController", RefTo("Settings")}};
    // Without the key the manager has no main light, yet the "Sun" object stays in the scene, so a
    // test can still read its shadows and see that nobody touched them.
    if (withLight) gsm["mainLight"] = RefTo("Sun");
    json gleam = {{"type", "GleamGraphicsController"},
                  {"lowAsset", "pipelines/gleam_low.pipeline.json"},
                  {"highAsset", "pipelines/gleam_high.pipeline.json"}};
    if (withMediumAsset) gleam["mediumAsset"] = "pipelines/gleam_medium.pipeline.json";
    return json{{"name", "Settings"},
                {"components", json::array({gsm, gleam})},
                {"children", json::array({LevelButton("Low"), LevelButton("Medium"), LevelButton("High")})}};
}

// The sun begins with Soft shadows, which differs from what Low (None) and Medium (Hard) apply, so
// a light that was never written shows up in those cases.
json Scene(json settings = Manager()) {
    json sun = {{"name", "Sun"},
                {"components", json::array({json{{"type", "Light"}, {"shadows", "Soft"}}})}};
    return json{{"objects", json::array({sun, settings})}};
}

// The member order matters: tw has to be constructed first, since the two references are
// initialised from its world.
struct SettingsWorld {
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    RenderSystem& render = tw.world.addSystem<RenderSystem>();

    // Expects an object named "Settings" that carries the manager, as the result is dereferenced
    // unchecked. The returned reference points into the loaded scene and is good only while this
    // world lives.
    GraphicsSettingsManager& launch(const json& scene = Scene()) {
        tw.loadInline("Main", scene.dump());
        tw.frames(1);
        return *tw.obj("Settings")->getComponent<GraphicsSettingsManager>();
    }
    LightShadows sunShadows() { return tw.obj("Sun")->getComponent<Light>()->shadows; }
    std::string pipeline() {
        auto p = render.quality.renderPipeline();
        return p ? p->path : "";
    }
    // Joins the names of all visible checks in the order Low, Medium, High. Two visible checks
    // would give "LowHigh", so one string comparison proves both that the right check is on and
    // that the others are off.
    std::string checksShown() {
        std::string s;
        for (const char* b : {"Low", "Medium", "High"})
            if (tw.obj(std::string("Settings/") + b + "/Check")->activeSelf()) s += b;
        return s;
    }
    // Goes through the Button component rather than calling the manager, so a press also tests
    // that the manager hooked itself to onClick.
    void press(const std::string& button) { tw.obj("Settings/" + button)->getComponent<Button>()->Press(); }
};

struct LevelCase {
    const char* what;
    // No value leaves the key out of the prefs, which is not the same as 0, the number of Low.
    std::optional<int> stored;
    const char* pressed;  // a level button pressed after start, or null
    GraphicsLevel level;
    bool fog;
    LightShadows shadows;
    const char* pipeline;
};

// Rows with a press start from another level, so the expected values can only come from the press.
// "low button" stores 2 and starts on High with fog and Soft shadows; pressing Low must then turn
// the fog off, set None and write 0.
TEST(GraphicsSettingsManager, LevelsApplyPipelineFogShadowsAndChecksAndSaveTheKey) {
    const LevelCase cases[] = {
        {"first launch", std::nullopt, nullptr, GraphicsLevel::Medium, true, LightShadows::Hard,
         "pipelines/gleam_medium.pipeline.json"},
        {"saved high", 2, nullptr, GraphicsLevel::High, true, LightShadows::Soft, "pipelines/gleam_high.pipeline.json"},
        {"saved low", 0, nullptr, GraphicsLevel::Low, false, LightShadows::None, "pipelines/gleam_low.pipeline.json"},
        {"high button", std::nullopt, "High", GraphicsLevel::High, true, LightShadows::Soft,
         "pipelines/gleam_high.pipeline.json"},
        {"low button", 2, "Low", GraphicsLevel::Low, false, LightShadows::None, "pipelines/gleam_low.pipeline.json"},
        {"medium button", 0, "Medium", GraphicsLevel::Medium, true, LightShadows::Hard,
         "pipelines/gleam_medium.pipeline.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per row keeps prefs, log and engine settings from leaking into the next
        // one.
        SettingsWorld w;
        if (c.stored) w.prefs.SetInt("GraphicsSetting", *c.stored);
        GraphicsSettingsManager& gsm = w.launch();
        if (c.pressed) w.press(c.pressed);

        // Instance is static and outlives a single row, so this also shows that the manager of the
        // previous row no longer occupies it.
        EXPECT_EQ(GraphicsSettingsManager::Instance.get(), &gsm);
        EXPECT_EQ(gsm.CurrentLevel(), c.level);
        // The fallback -1 matches no level, so a key that was never written cannot pass for Low.
        EXPECT_EQ(w.prefs.GetInt("GraphicsSetting", -1), static_cast<int>(c.level));
        EXPECT_FALSE(w.prefs.hasUnsavedChanges()) << "every level change is saved at once";
        EXPECT_EQ(w.render.settings.fog, c.fog);
        EXPECT_EQ(w.sunShadows(), c.shadows);
        EXPECT_EQ(w.pipeline(), c.pipeline);
        // Works because the button names equal the enum names, for example "High" for
        // GraphicsLevel::High.
        EXPECT_EQ(w.checksShown(), enumName(c.level));
        EXPECT_FALSE(w.tw.world.log().contains(kNullAsset));
    }
}

TEST(GraphicsSettingsManager, ButtonsAreWiredOnceAndPipelineGoesToEveryQualityLevel) {
    SettingsWorld w;
    // Puts the engine on level 0 first. If the manager wrote the asset for the current level only,
    // levels 1 and 2 would fail below.
    w.render.quality.setQualityLevel(0);
    w.launch();
    // A second listener would run the level change twice for one press.
    EXPECT_EQ(w.tw.obj("Settings/High")->getComponent<Button>()->onClick.listenerCount(), 1u);
    w.press("High");
    for (int level = 0; level < 3; ++level) {
        auto asset = w.render.quality.renderPipelineAt(level);
        EXPECT_EQ(asset ? asset->path : "", "pipelines/gleam_high.pipeline.json") << level;
    }
}

// Runs 18 combinations: two start orders, three graphics levels and three quality levels. The
// graphics level alone must decide the pipeline, while the quality level must stay as it was
// saved.
TEST(GraphicsSettingsManager, SavedLevelsPipelineIsInForceAfterStartWhicheverManagerStartsFirst) {
    const char* pipelines[] = {"pipelines/gleam_low.pipeline.json", "pipelines/gleam_medium.pipeline.json",
                               "pipelines/gleam_high.pipeline.json"};
    const json quality = {{"name", "Quality"}, {"components", json::array({json{{"type", "QualityManager"}}})}};
    for (bool graphicsFirst : {true, false})
        for (int saved = 0; saved < 3; ++saved)
            for (int savedQuality : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << (graphicsFirst ? "graphics first" : "quality first") << ", level "
                                                << saved << ", quality " << savedQuality);
                SettingsWorld w;
                w.prefs.SetInt("GraphicsSetting", saved);
                w.prefs.SetInt("QualityLevel", savedQuality);
                json scene = Scene();
                auto& objects = scene["objects"];
                // Object order in the scene sets which manager comes first: the list becomes Sun,
                // Settings, Quality or Quality, Sun, Settings.
                objects.insert(graphicsFirst ? objects.end() : objects.begin(), quality);
                w.launch(scene);
                EXPECT_EQ(w.render.quality.qualityLevel(), savedQuality);
                auto active = w.render.quality.activeRenderPipeline();
                EXPECT_EQ(active ? active->path : "", pipelines[saved]);
                // The modulo picks a valid level that differs from the saved one: 0 gives 1, 1
                // gives 2 and 2 gives 0.
                w.tw.obj("Quality")->getComponent<QualityManager>()->ApplyQualitySettings((savedQuality + 1) % 3);
                active = w.render.quality.activeRenderPipeline();
                EXPECT_EQ(active ? active->path : "", pipelines[saved]) << "a later quality change keeps it";
            }
}

// The stored 7 is kept as it is, neither clamped nor replaced by Medium. With no asset for it, the
// null message appears once and no pipeline is set.
TEST(GraphicsSettingsManager, SavedLevelOutsideTheTableKeepsFogAndShadowsAndShowsNoCheck) {
    SettingsWorld w;
    w.prefs.SetInt("GraphicsSetting", 7);
    // Gives the fog a known value before the start, so the check below can tell that it was left
    // alone.
    w.render.settings.fog = true;
    GraphicsSettingsManager& gsm = w.launch();

    EXPECT_EQ(static_cast<int>(gsm.CurrentLevel()), 7);
    EXPECT_EQ(w.prefs.GetInt("GraphicsSetting"), 7);
    EXPECT_EQ(w.tw.world.log().count(kNullAsset), 1u);
    EXPECT_TRUE(w.render.settings.fog);
    EXPECT_EQ(w.sunShadows(), LightShadows::Soft);
    EXPECT_EQ(w.pipeline(), "");
    EXPECT_EQ(w.checksShown(), "");
}

// Nothing is stored, so the start picks Medium, the level whose asset is left out here. The
// pipeline step is skipped with one log line, while the fog, the saved key and the check mark
// still follow the level.
TEST(GraphicsSettingsManager, MissingAssetOrLightSkipsOnlyThatPart) {
    SettingsWorld w;
    // Only the path matters, as pipeline() reports nothing else. It marks the asset that must
    // still be set after the failed change.
    auto before = RenderPipelineAsset::fromJson("{}", "");
    before->path = "before";
    w.render.quality.setRenderPipeline(before);
    GraphicsSettingsManager& gsm = w.launch(Scene(Manager(/*withLight=*/false, /*withMediumAsset=*/false)));

    EXPECT_EQ(w.tw.world.log().count(kNullAsset), 1u);
    EXPECT_EQ(w.pipeline(), "before");
    EXPECT_EQ(gsm.CurrentLevel(), GraphicsLevel::Medium);
    EXPECT_EQ(w.prefs.GetInt("GraphicsSetting"), 1);
    EXPECT_TRUE(w.render.settings.fog);
    EXPECT_EQ(w.sunShadows(), LightShadows::Soft) << "an unset main light is left alone";
    EXPECT_EQ(w.checksShown(), "Medium");
}

// The copy keeps all references to "Settings/..." and differs only in its object name. "Settings"
// comes earlier in the list and must keep the static Instance; the later one has to go together
// with its object.
TEST(GraphicsSettingsManager, SecondManagerRemovesItsOwnObject) {
    SettingsWorld w;
    json second = Manager();
    second["name"] = "Settings2";
    json scene = Scene();
    scene["objects"].push_back(second);
    w.tw.loadInline("Main", scene.dump());
    // The duplicate has to be gone by the end of the second frame.
    w.tw.frames(2);
    // An assertion rather than an expectation, because the last line dereferences this object.
    ASSERT_NE(w.tw.obj("Settings"), nullptr);
    EXPECT_EQ(w.tw.obj("Settings2"), nullptr);
    EXPECT_EQ(GraphicsSettingsManager::Instance.get(), w.tw.obj("Settings")->getComponent<GraphicsSettingsManager>());
}

}  // namespace
