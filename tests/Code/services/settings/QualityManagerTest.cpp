/*
 * Checks how QualityManager turns a level into the engine's quality level, its shadow settings,
 * one visible mark and the "QualityLevel" key. The level comes from the prefs at the start, from
 * one of the three setters or directly through ApplyQualitySettings. QualityWorld loads a scene
 * with three buttons and runs the first frame, so stored values must be written before launch. The
 * key is expected to be written but left unsaved, which the tests prove by counting saves.
 */
#include "Code/services/settings/QualityManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

json RefTo(const std::string& path) { return json{{"ref", path}}; }

// A quality button whose first child is its selected mark.
json QualityButton(const std::string& name, bool withChildren = true) {
    json b = {{"name", name}, {"components", json::array({json{{"type", "Button"}}})}};
    // The manager is given only the buttons and no reference to a mark, so the position of the
    // children decides which one it shows. "Mark" must stay first.
    if (withChildren) b["children"] = json::array({json{{"name", "Mark"}}, json{{"name", "Label"}}});
    return b;
}

// Passing false builds the Low button without children, for the case where there is no mark to
// switch.
json Scene(bool lowHasChildren = true) {
    json qm = {{"type", "QualityManager"},
               {"highQualityButton", RefTo("Quality/High")},
               {"mediumQualityButton", RefTo("Quality/Medium")},
               {"lowQualityButton", RefTo("Quality/Low")}};
    return json{{"objects", json::array({json{
                                {"name", "Quality"},
                                {"components", json::array({qm})},
                                {"children", json::array({QualityButton("High"), QualityButton("Medium"),
                                                          QualityButton("Low", lowHasChildren)})}}})}};
}

struct QualityWorld {
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    RenderSystem& render = tw.world.addSystem<RenderSystem>();

    QualityManager& launch(const json& scene = Scene()) {
        tw.loadInline("Main", scene.dump());
        tw.frames(1);
        return *tw.obj("Quality")->getComponent<QualityManager>();
    }
    // Joins the visible marks in the order High, Medium, Low. A missing mark counts as hidden,
    // since a button may have been built without children.
    std::string marksShown() {
        std::string s;
        for (const char* b : {"High", "Medium", "Low"})
            if (GameObject* m = tw.obj(std::string("Quality/") + b + "/Mark"); m && m->activeSelf()) s += b;
        return s;
    }
};

struct QualityCase {
    const char* what;
    std::optional<int> stored;
    // Null leaves the level that the start applied.
    void (QualityManager::*press)();
    int level;
    ShadowQuality shadows;
    ShadowResolution resolution;
    float distance;
    const char* marks;
};

// Each press begins on a different level: "low button" starts from the stored 2 with distance 150,
// and SetLowQuality must bring it down to 30 with shadows disabled.
TEST(QualityManager, LevelsSetEngineLevelShadowsAndMarksAndWriteTheKeyUnsaved) {
    const QualityCase cases[] = {
        {"first launch", std::nullopt, nullptr, 1, ShadowQuality::HardOnly, ShadowResolution::Medium, 75, "Medium"},
        {"saved low", 0, nullptr, 0, ShadowQuality::Disable, ShadowResolution::Low, 30, "Low"},
        {"saved high", 2, nullptr, 2, ShadowQuality::All, ShadowResolution::VeryHigh, 150, "High"},
        {"high button", std::nullopt, &QualityManager::SetHighQuality, 2, ShadowQuality::All,
         ShadowResolution::VeryHigh, 150, "High"},
        {"low button", 2, &QualityManager::SetLowQuality, 0, ShadowQuality::Disable, ShadowResolution::Low, 30, "Low"},
        {"medium button", 0, &QualityManager::SetMediumQuality, 1, ShadowQuality::HardOnly, ShadowResolution::Medium,
         75, "Medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QualityWorld w;
        if (c.stored) w.prefs.SetInt("QualityLevel", *c.stored);
        // Saves once before the start, stored value or not. From here on the save count is 1 and
        // nothing is pending, so any unsaved change found later was written by the manager.
        w.prefs.Save();
        QualityManager& qm = w.launch();
        if (c.press) (qm.*c.press)();

        EXPECT_EQ(w.render.quality.qualityLevel(), c.level);
        EXPECT_TRUE(w.render.quality.expensiveChangesApplied());
        EXPECT_EQ(w.render.quality.shadows, c.shadows);
        EXPECT_EQ(w.render.quality.shadowResolution, c.resolution);
        EXPECT_FLOAT_EQ(w.render.quality.shadowDistance, c.distance);
        EXPECT_EQ(w.prefs.GetInt("QualityLevel", -1), c.level);
        // The one save is the test's own.
        EXPECT_EQ(w.prefs.saveCount(), 1) << "the quality level is written but not saved";
        EXPECT_TRUE(w.prefs.hasUnsavedChanges());
        EXPECT_EQ(w.marksShown(), c.marks);
    }
}

TEST(QualityManager, LevelOutsideTheTableReachesTheEngineOnlyAndShowsNoMark) {
    QualityWorld w;
    QualityManager& qm = w.launch(Scene(/*lowHasChildren=*/false));
    EXPECT_EQ(w.marksShown(), "Medium");
    // Medium's mark must go out even though Low has none to show in its place.
    qm.SetLowQuality();
    EXPECT_EQ(w.render.quality.qualityLevel(), 0);
    EXPECT_EQ(w.marksShown(), "") << "a button without children is left alone";

    // No level uses 12, so finding it afterwards proves that the shadow settings were not written.
    w.render.quality.shadowDistance = 12.0f;
    // The engine stays on 0, yet the key takes the 5: the manager stores the requested level, not
    // the one in force.
    qm.ApplyQualitySettings(5);
    EXPECT_EQ(w.render.quality.qualityLevel(), 0) << "the engine refuses the index";
    EXPECT_FLOAT_EQ(w.render.quality.shadowDistance, 12.0f);
    EXPECT_EQ(w.prefs.GetInt("QualityLevel"), 5);
    EXPECT_EQ(w.marksShown(), "");
}

}  // namespace
