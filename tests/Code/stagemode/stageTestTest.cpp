/*
 * Drives a panel whose input fields set the stage, level and step by hand, and checks the game
 * manager and the stored preferences afterwards. The scene is the usual run scene with one more
 * object that holds three input fields and a content object. A test types a text into a field,
 * calls the panel's handler directly and compares the result, which depends on whether racing or
 * defence mode is on.
 */
#include "Code/stagemode/stageTest.h"

#include <string>

#include "StageModeFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"

namespace stagetest {
namespace {

json TestPanelScene() {
    json scene = RunScene();
    json field = json::array({json{{"type", "InputField"}}});
    // The component refers to its fields by path, so the child names below must match these paths.
    // Content is built with a final false, and the toggle test relies on it being hidden at first.
    scene["objects"].push_back(Obj("StageTest",
                                   json::array({json{{"type", "stageTest"},
                                                     {"inputStage", At("StageTest/Stage")},
                                                     {"inputLevel", At("StageTest/Level")},
                                                     {"inputStep", At("StageTest/Step")},
                                                     {"SetTest", At("StageTest/Content")}}}),
                                   json::array({Obj("Stage", field), Obj("Level", field), Obj("Step", field),
                                                Obj("Content", json::array(), json::array(), false)})));
    return scene;
}

class TestPanel : public RunTest {
protected:
    void SetUp() override {
        load(TestPanelScene());
        // Saving here clears the mark for unsaved changes, so that a test which finds it set knows
        // that the handler wrote something.
        PlayerPrefs::Save();
    }
    stageTest& panel() { return *obj("StageTest")->getComponent<stageTest>(); }
    void type(const char* field, const std::string& text) {
        obj(std::string("StageTest/") + field)->getComponent<InputField>()->setText(text);
    }
};

TEST_F(TestPanel, TheFieldsStartEmpty) {
    for (const char* f : {"Stage", "Level", "Step"})
        EXPECT_EQ(obj(std::string("StageTest/") + f)->getComponent<InputField>()->text(), "");
}

TEST_F(TestPanel, EachButtonWritesTheCurrentModesFieldAndKeyWithoutASave) {
    // The handler and the game manager's field are held as member pointers, so that one loop can
    // press any of the buttons and read back the counter it should change.
    struct Case {
        bool racing;
        bool defence;
        const char* input;
        void (stageTest::*handler)();
        int GameManager::*field;
        const char* key;
        int value;
    };
    // Racing has its own three counters, but defence has its own stage and step only: its level
    // row expects the normal level and the key "Level". The last two rows type 0 and 999 as a
    // stage and expect both to be stored unchanged.
    const Case cases[] = {
        {false, false, "Stage", &stageTest::onStage, &GameManager::stage, "Stage", 3},
        {true, false, "Stage", &stageTest::onStage, &GameManager::racingStage, "racingStage", 3},
        {false, true, "Stage", &stageTest::onStage, &GameManager::defenceStage, "defenceStage", 7},
        {false, false, "Level", &stageTest::onLevel, &GameManager::level, "Level", 5},
        {true, false, "Level", &stageTest::onLevel, &GameManager::racingLevel, "racingLevel", 2},
        {false, true, "Level", &stageTest::onLevel, &GameManager::level, "Level", 4},
        {false, false, "Step", &stageTest::onStep, &GameManager::step, "Step", 2},
        {true, false, "Step", &stageTest::onStep, &GameManager::racingStep, "racingStep", 3},
        {false, true, "Step", &stageTest::onStep, &GameManager::defenceStep, "defenceStep", 999},
        {false, false, "Stage", &stageTest::onStage, &GameManager::stage, "Stage", 0},
        {false, false, "Stage", &stageTest::onStage, &GameManager::stage, "Stage", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        gm->racingMode = c.racing;
        gm->defenceMode = c.defence;
        type(c.input, std::to_string(c.value));
        (panel().*c.handler)();
        EXPECT_EQ(gm->*c.field, c.value);
        // No row uses -1, so a key that was not written cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.value);
        EXPECT_TRUE(prefs->hasUnsavedChanges());
        // Clears the unsaved mark again, so that the next row is judged by its own write.
        PlayerPrefs::Save();
    }
    gm->racingMode = gm->defenceMode = false;
}

TEST_F(TestPanel, ATextThatIsNotAWholeNumberChangesNothing) {
    gm->stage = 2;
    PlayerPrefs::SetInt("Stage", 2);
    // "3.5" and "4x" begin with a digit, so a reader that stopped at the first wrong character
    // would take them for 3 and 4.
    for (const char* text : {"abc", "", "3.5", "4x", " "}) {
        type("Stage", text);
        panel().onStage();
        EXPECT_EQ(gm->stage, 2) << text;
        EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 2) << text;
    }
    EXPECT_TRUE(tw->world.log().contains("is not a whole number"));
    // Spaces around a number are accepted, although a space alone was refused above.
    type("Stage", " 6 ");
    panel().onStage();
    EXPECT_EQ(gm->stage, 6);
}

// The same call shows and hides, so two calls bring the content back to hidden.
TEST_F(TestPanel, TheToggleShowsAndHidesTheContent) {
    panel().OnTest();
    EXPECT_TRUE(shown("StageTest/Content"));
    panel().OnTest();
    EXPECT_FALSE(shown("StageTest/Content"));
}

}  // namespace
}  // namespace stagetest
