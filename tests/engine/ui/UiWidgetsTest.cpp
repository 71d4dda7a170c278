/*
 * Checks the UI widgets in two ways: four tests build single components in code and drive their
 * setters, and a last one loads a whole scene from inline JSON. The setter tests register a
 * listener that records or counts events, so each can tell a real change of value from a call that
 * changes nothing. The scene test writes sprite files to a temporary folder, loads them through a
 * TestWorld rooted there, and then feeds the same world broken components that must throw
 * SceneError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"

namespace {

// GoogleTest builds a new fixture for each TEST_F, so no test sees objects or listeners left by
// another.
struct UiWidgetsTest : ::testing::Test {
    TestWorld tw;
    template <class T> T& make(const char* name) { return *tw.world.createGameObject(name).addComponent<T>(); }
};

TEST_F(UiWidgetsTest, ScrollbarValueClampsToZeroOneAndRaisesOnlyRealChanges) {
    auto& bar = make<Scrollbar>("Distance");
    std::vector<float> raised;
    bar.onValueChanged.addListener([&](float v) { raised.push_back(v); });
    // One call and its outcome: the input, the value expected after clamping, and whether an event
    // is due.
    struct Step {
        float set;
        float value;
        bool raises;
    };
    // The rows run in order on one scrollbar and depend on the value left by the row before.
    // Setting 2.0 raises nothing only because 1.7 has already left the value at 1.0, so reordering
    // rows changes what they expect.
    const Step steps[] = {{0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {1.7f, 1.0f, true},
                          {2.0f, 1.0f, false}, {-3.0f, 0.0f, true}, {-1.0f, 0.0f, false}};
    for (const Step& s : steps) {
        // Emptied for every row, so the list compared below holds the events of this step alone.
        raised.clear();
        bar.setValue(s.set);
        EXPECT_EQ(bar.value(), s.value) << "set " << s.set;
        EXPECT_EQ(raised, s.raises ? std::vector<float>{s.value} : std::vector<float>{}) << "set " << s.set;
    }
    raised.clear();
    // The value is stored before the steps exist, yet reading it afterwards snaps it: five steps
    // lie 0.25 apart, and 0.8 is nearest to 0.75. Quarters are exact in a float, so plain equality
    // works here.
    bar.setValueWithoutNotify(0.8f);
    bar.numberOfSteps = 5;  // 0, 0.25, 0.5, 0.75, 1
    EXPECT_EQ(bar.value(), 0.75f);
    bar.setValue(0.3f);
    EXPECT_EQ(bar.value(), 0.25f);
    // Only the 0.3 call shows up, already snapped to 0.25; neither the silent set nor the change
    // of step count raised an event.
    EXPECT_EQ(raised, (std::vector<float>{0.25f}));
}

TEST_F(UiWidgetsTest, SliderRoundsWholeNumbersAndClampsToItsRange) {
    auto& gauge = make<Slider>("Boost");
    gauge.maxValue = 100;
    gauge.wholeNumbers = true;
    int raised = 0;
    gauge.onValueChanged.addListener([&](float) { ++raised; });
    gauge.setValue(42.6f);
    EXPECT_EQ(gauge.value(), 43.0f);
    gauge.setValue(43.2f);  // rounds to the same value: no event
    gauge.setValue(150.0f);
    EXPECT_EQ(gauge.value(), 100.0f);
    EXPECT_EQ(gauge.normalizedValue(), 1.0f);
    // 42.6 rounds to 43 and raises once, 43.2 rounds to 43 again and raises nothing, and 150
    // clamps to 100 and raises the second time.
    EXPECT_EQ(raised, 2);
}

TEST_F(UiWidgetsTest, DropdownValueClampsRaisesOnChangeAndRefreshesTheCaption) {
    auto& dd = make<Dropdown>("Steps");
    auto& caption = make<Text>("Caption");
    auto& flag = make<Image>("Flag");
    dd.captionText = &caption;
    dd.captionImage = &flag;
    auto ko = Sprite::solid(Color::red(), "ko");
    std::vector<int> raised;
    dd.onValueChanged.addListener([&](int v) { raised.push_back(v); });

    dd.setValue(1);  // no options yet: nothing to choose
    EXPECT_EQ(dd.value(), 0);
    dd.AddOptions({{"Step 1", nullptr}, {"Step 2", ko}, {"Step 3", nullptr}});
    EXPECT_EQ(caption.text, "Step 1");
    EXPECT_FALSE(flag.enabled()) << "an option without an image hides the caption image";

    dd.setValue(1);
    EXPECT_EQ(caption.text, "Step 2");
    EXPECT_EQ(flag.sprite, ko);
    EXPECT_TRUE(flag.enabled());
    // Repeating 1 is silent, 9 clamps to the last index 2, and -4 clamps to 0, which gives the
    // list 1, 2, 0.
    dd.setValue(1);
    dd.setValue(9);
    dd.setValue(-4);
    EXPECT_EQ(raised, (std::vector<int>{1, 2, 0}));

    raised.clear();
    dd.setValueWithoutNotify(2);
    dd.ClearOptions();  // the chosen index survives clearing and refilling
    EXPECT_EQ(dd.value(), 0);
    EXPECT_EQ(caption.text, "");
    // Three options are needed to bring index 2 back into range; while the list was empty, value()
    // read 0.
    dd.AddOptions({{"", ko}, {"", ko}, {"", ko}});
    EXPECT_EQ(dd.value(), 2);
    EXPECT_TRUE(raised.empty());

    dd.Show();
    EXPECT_TRUE(dd.isExpanded());
    // Closed first, so that the last check shows Show() having no effect on a dropdown that isn't
    // interactable.
    dd.Hide();
    dd.interactable = false;
    dd.Show();
    EXPECT_FALSE(dd.isExpanded());
}

TEST_F(UiWidgetsTest, InputFieldLimitsCharactersNotBytesAndShowsItsText) {
    auto& field = make<InputField>("Name");
    auto& label = make<Text>("Label");
    field.textComponent = &label;
    field.characterLimit = 3;
    std::vector<std::string> raised;
    field.onValueChanged.addListener([&](std::string s) { raised.push_back(s); });
    // Each of these syllables takes three bytes in UTF-8, so a limit of 3 counted in bytes would
    // keep just one of them.
    field.setText("안녕하세요");
    field.setText("안녕하");  // the same after the limit
    EXPECT_EQ(field.text(), "안녕하");
    EXPECT_EQ(label.text, "안녕하");
    EXPECT_EQ(raised, (std::vector<std::string>{"안녕하"}));
    EXPECT_EQ(InputField::limitCharacters("a😀b", 2), "a😀");
}

// A scene with every UI component, written the way scene files write them.
TEST(UiSceneFiles, EveryUiComponentLoadsWithItsFields) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("ui-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "flags");
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // scene load reads it.
    std::ofstream(root / "flags/ko.json") << R"({"color": "#FF0000", "name": "Korean"})";
    std::ofstream(root / "flags/ja.png") << "not really a picture";
    std::ofstream(root / "flags/bad.json") << R"({"colour": [1, 0, 0]})";

    {
        // The inner block destroys the world before the folder under its asset root is removed.
        TestWorld tw(root.string());
        tw.loadInline("Main", R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
          {"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "alpha": 0.5}],
           "children": [{"name": "Gauge", "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 1.5,
                                                          "fillMethod": "Horizontal", "color": [1, 0, 0, 0.5]}]}]},
          {"name": "Title", "components": [{"type": "Text", "text": "레이스", "alignment": "UpperLeft", "fontSize": 30}]},
          {"name": "Caption", "components": [{"type": "Text"}]},
          {"name": "Lang", "components": [{"type": "Dropdown", "value": 1, "captionText": {"ref": "UI/Caption"},
            "options": [{"text": "한국어", "image": "flags/ko.json"}, {"text": "日本語", "image": "flags/ja.png"}]}]},
          {"name": "Zoom", "components": [{"type": "Slider", "minValue": 1, "maxValue": 5, "value": 9}]},
          {"name": "Height", "components": [{"type": "Scrollbar", "value": 0.25, "numberOfSteps": 0}]},
          {"name": "Entry", "components": [{"type": "InputField", "text": "abc", "characterLimit": 8,
                                            "textComponent": {"ref": "UI/Title"}}]},
          {"name": "Pedal", "components": [{"type": "EventTrigger"}, {"type": "Button", "interactable": false,
            "targetGraphic": {"ref": "UI/Fade/Gauge"}, "pressedColor": "#808080"}]}]}]})");

        auto* gauge = tw.obj("UI/Fade/Gauge")->getComponent<Image>();
        EXPECT_EQ(gauge->type, Image::Type::Filled);
        EXPECT_EQ(gauge->fillMethod, Image::FillMethod::Horizontal);
        EXPECT_EQ(gauge->fillAmount(), 1.0f);
        // The image's own alpha of 0.5 times the parent group's 0.5 gives 0.25.
        EXPECT_FLOAT_EQ(gauge->drawnColor().a, 0.25f) << "the group's alpha applies";
        auto* title = tw.obj("UI/Title")->getComponent<Text>();
        EXPECT_EQ(title->alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(title->text, "abc") << "the input field shows its text in its label";
        EXPECT_FALSE(title->raycastTarget);
        auto* lang = tw.obj("UI/Lang")->getComponent<Dropdown>();
        // An assertion that ends the test, because the lines below index both options.
        ASSERT_EQ(lang->options.size(), 2u);
        EXPECT_EQ(lang->options[0].image->color, Color::red());
        EXPECT_EQ(lang->options[0].image->name, "Korean");
        // The file holds plain text, so loading the scene records the image path without needing a
        // picture that decodes.
        EXPECT_EQ(lang->options[1].image->image, "flags/ja.png");
        tw.frames(1);  // the dropdown shows its value once it starts
        EXPECT_EQ(tw.obj("UI/Caption")->getComponent<Text>()->text, "日本語");
        // The scene asks for 9, above the maxValue of 5.
        EXPECT_EQ(tw.obj("UI/Zoom")->getComponent<Slider>()->value(), 5.0f);
        EXPECT_EQ(tw.obj("UI/Height")->getComponent<Scrollbar>()->value(), 0.25f);
        auto* pedal = tw.obj("UI/Pedal")->getComponent<Button>();
        EXPECT_EQ(pedal->graphic(), gauge);
        EXPECT_EQ(pedal->currentTint(), pedal->disabledColor);

        // Broken values fail the load with a line that names the problem.
        const std::pair<const char*, const char*> broken[] = {
            {R"({"type": "Text", "alignment": "Middle"})", "unknown enum value 'Middle'"},
            {R"({"type": "Image", "sprite": "flags/missing.png"})", "flags/missing.png"},
            {R"({"type": "Image", "sprite": "flags/bad.json"})", "flags/bad.json"},
        };
        for (auto& [component, message] : broken) {
            std::string doc = std::string(R"({"objects": [{"name": "X", "components": [)") + component + "]}]}";
            try {
                tw.loadInline("Broken", doc);
                // Reached only when nothing was thrown; it records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << component << " loaded";
            } catch (const SceneError& e) {
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            }
        }
        // The exception is checked only for the file's path; the offending field is looked for in
        // the world's log.
        EXPECT_TRUE(tw.world.log().contains("unknown sprite field 'colour'"));
    }
    fs::remove_all(root);
}

}  // namespace
