/*
 * Feeds clicks and pointer presses to the UI system and checks which handlers run, in what order
 * and in which frame. The inline scene binds its buttons and triggers to a probe on Receiver,
 * which writes down each call as a short note. Input is only queued when it is given, so a test
 * runs a frame before it takes the notes and compares them. Pointers carry ids, and the object
 * pressed by one keeps it until that id is released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"

namespace {

// Gathers the calls in the order they arrive, so one comparison checks both which handlers ran and
// their sequence.
class UiTestProbe : public Component {
public:
    std::vector<std::string> notes;
    void Hit() { notes.push_back("hit"); }
    // Receives the arg string of the binding, which tells the two pedals and their downs and ups
    // apart.
    void Note(std::string s) { notes.push_back(std::move(s)); }
};
const auto probeReg = ComponentType<UiTestProbe>("UiTestProbe").method("Hit", &UiTestProbe::Hit).method("Note", &UiTestProbe::Note);

// Buttons in a row along the top; the two pedals along the bottom.
const char* kScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "UiTestProbe"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Start", "components": [
      {"type": "RectTransform", "anchoredPosition": [-300, 200], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Receiver", "component": "UiTestProbe", "method": "Hit"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "시작"}]}]},
    {"name": "Locked", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Receiver", "component": "UiTestProbe", "method": "Hit"}]}]},
    {"name": "Group", "components": [{"type": "CanvasGroup", "interactable": false}], "children": [
      {"name": "Inner", "components": [
        {"type": "RectTransform", "anchoredPosition": [300, 200], "sizeDelta": [200, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Receiver", "component": "UiTestProbe", "method": "Hit"}]}]}]},
    {"name": "Gas", "components": [
      {"type": "RectTransform", "anchoredPosition": [-400, -250], "sizeDelta": [150, 150]},
      {"type": "Image"},
      {"type": "EventTrigger",
       "pointerDown": [{"target": "Receiver", "component": "UiTestProbe", "method": "Note", "arg": "gas-down"}],
       "pointerUp": [{"target": "Receiver", "component": "UiTestProbe", "method": "Note", "arg": "gas-up"}]}]},
    {"name": "Steer", "components": [
      {"type": "RectTransform", "anchoredPosition": [400, -250], "sizeDelta": [150, 150]},
      {"type": "Image"},
      {"type": "EventTrigger",
       "pointerDown": [{"target": "Receiver", "component": "UiTestProbe", "method": "Note", "arg": "steer-down"}],
       "pointerUp": [{"target": "Receiver", "component": "UiTestProbe", "method": "Note", "arg": "steer-up"}]}]}]}
]})";

// Centers of the rectangles in canvas units: the middle of the 1280 x 720 canvas plus the anchored
// position. Start is 640 - 300 = 340 and 360 + 200 = 560; Gas is 640 - 400 = 240 and 360 - 250 =
// 110.
const Vec2 kStart{340, 560}, kLocked{640, 560}, kInner{940, 560}, kGas{240, 110}, kSteer{1040, 110};

// Members are initialized in order, so the UI system is already in the world when the constructor
// loads the scene; the probe can be looked up only after that.
struct UiEventsTest : ::testing::Test {
    TestWorld tw;
    UiSystem& ui = tw.world.addSystem<UiSystem>();
    UiTestProbe* probe = nullptr;
    UiEventsTest() {
        tw.loadInline("Main", kScene);
        probe = tw.obj("Receiver")->getComponent<UiTestProbe>();
    }
    Button& button(const char* path) { return *tw.obj(path)->getComponent<Button>(); }
    // Empties the notes as it returns them, so each comparison sees only what happened since the
    // one before.
    std::vector<std::string> take() {
        auto n = probe->notes;
        probe->notes.clear();
        return n;
    }
    // Press and release are given with no frame between them; both must still count as one full
    // click.
    void tap(Vec2 p, int pointer = 0) {
        ui.pointerAt(p, true, pointer);
        ui.pointerAt(p, false, pointer);
    }
};

using Notes = std::vector<std::string>;

TEST_F(UiEventsTest, ButtonClickRunsSceneBindingsThenCodeListenersAndRemoveAllKeepsTheBindings) {
    Button& start = button("UI/Start");
    EXPECT_EQ(start.onClick.persistentCount(), 1u);
    // Added to the same event as the scene's binding, to show that the binding runs first.
    start.onClick.addListener([this] { probe->notes.push_back("code"); });

    EXPECT_TRUE(ui.click(*tw.obj("UI/Start")));
    EXPECT_TRUE(take().empty()) << "delivered in the frame's UI phase, not at once";
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"hit", "code"}));

    // Drops the listener added in code, so the notes below hold no "code"; the binding from the
    // scene stays.
    start.onClick.removeAllListeners();
    EXPECT_TRUE(ui.click(*tw.obj("UI/Start/Label")));  // the label's button takes it
    tap(kStart);                                       // and a real pointer on the button
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"hit", "hit"}));
    EXPECT_EQ(start.onClick.persistentCount(), 1u);
}

TEST_F(UiEventsTest, ClicksAndPointersWorkAtTimeScaleZero) {
    // Scaled time stands still from here on, yet a click and a press must both arrive in the next
    // frame, as a pause menu would need.
    Time::setTimeScale(0);
    EXPECT_TRUE(ui.click(*tw.obj("UI/Start")));
    ui.pointerAt(kGas, true, 0);
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"hit", "gas-down"}));
}

TEST_F(UiEventsTest, NonInteractableButtonsIgnoreEveryKindOfClick) {
    struct Case {
        const char* path;
        Vec2 at;
    };
    const Case cases[] = {{"UI/Locked", kLocked}, {"UI/Group/Inner", kInner}};  // own flag; canvas group
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Tries three routes to the same button: a click by object, a pointer at its center and a
        // direct Press. Each has to respect the button's own flag as well as the group above it.
        Button& b = button(c.path);
        EXPECT_FALSE(b.isInteractable());
        EXPECT_EQ(UiSystem::whyNotClickable(*tw.obj(c.path)), "not interactable");
        EXPECT_FALSE(ui.click(*tw.obj(c.path)));
        tap(c.at);
        b.Press();
        tw.frames(1);
        EXPECT_TRUE(take().empty());
    }

    // Turned off after the click was queued: still nothing.
    EXPECT_TRUE(ui.click(*tw.obj("UI/Start")));
    button("UI/Start").interactable = false;
    tw.frames(1);
    EXPECT_TRUE(take().empty());

    // The button is still not interactable from the step before, so this also shows that being
    // hidden is reported first.
    tw.obj("UI/Start")->setActive(false);
    EXPECT_EQ(UiSystem::whyNotClickable(*tw.obj("UI/Start")), "hidden");
    EXPECT_EQ(UiSystem::whyNotClickable(*tw.obj("Receiver")), "no button");
}

TEST_F(UiEventsTest, PointerClicksOnlyWhenLetGoOverTheSameButton) {
    Button& start = button("UI/Start");
    ui.pointerAt(kStart, true, 0);
    tw.frames(1);
    EXPECT_TRUE(start.isPressed());
    EXPECT_EQ(start.currentTint(), start.pressedColor);
    ui.pointerAt(kStart + Vec2{5, 5}, true, 0);  // moved while down
    // The release belongs to Start, where the press began. Gas lies under the pointer but was
    // never pressed, so it gets no up.
    ui.pointerAt(kGas, false, 0);                // let go elsewhere
    tw.frames(1);
    EXPECT_FALSE(start.isPressed());
    EXPECT_TRUE(take().empty()) << "no click, and the pedal under the release gets no up";

    // A trigger, unlike a button, gets its up wherever the pointer is let go. Start isn't clicked,
    // since the press didn't begin on it.
    ui.pointerAt(kGas, true, 0);  // down on the pedal, let go over the button
    ui.pointerAt(kStart, false, 0);
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"gas-down", "gas-up"}));

    // An ordinary tap still works after the two mismatched pairs, so neither left a press hanging.
    tap(kStart);
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"hit"}));
}

TEST_F(UiEventsTest, TwoPointersHoldTwoTriggersAtOnceAndEachUpReachesItsOwnTrigger) {
    std::vector<int> downIds;
    // Only Steer gets this listener, so the list should hold just the id of the second pointer.
    tw.obj("UI/Steer")->getComponent<EventTrigger>()->addPointerDown([&](int id) { downIds.push_back(id); });

    ui.pointerAt(kGas, true, 0);
    ui.pointerAt(kSteer, true, 1);
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"gas-down", "steer-down"}));
    EXPECT_EQ(downIds, (std::vector<int>{1}));
    EXPECT_EQ(ui.heldBy(0), tw.obj("UI/Gas"));
    EXPECT_EQ(ui.heldBy(1), tw.obj("UI/Steer"));

    ui.pointerAt(kGas + Vec2{10, 10}, true, 0);  // the gas finger moves while down
    // Pointer 0 ends over Steer, but the up goes to Gas, which it pressed. Steer stays held by
    // pointer 1 until that one is released.
    ui.pointerAt(kSteer, false, 0);              // and is let go over the steering button
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"gas-up"}));
    EXPECT_EQ(ui.heldBy(1), tw.obj("UI/Steer"));
    ui.pointerAt(kSteer, false, 1);
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"steer-up"}));

    // The script driver presses and releases by object.
    EXPECT_TRUE(ui.pointerDown(*tw.obj("UI/Gas"), 0));
    EXPECT_TRUE(ui.pointerDown(*tw.obj("UI/Steer"), 1));
    tw.frames(1);
    EXPECT_TRUE(ui.pointerUp(*tw.obj("UI/Gas"), 0));
    tw.frames(1);
    EXPECT_EQ(take(), (Notes{"gas-down", "steer-down", "gas-up"}));
    EXPECT_EQ(ui.heldBy(1), tw.obj("UI/Steer"));

    // Both refusals are told by the return value: one object is inactive, the other has nothing
    // that takes a press.
    tw.obj("UI/Gas")->setActive(false);
    EXPECT_FALSE(ui.pointerDown(*tw.obj("UI/Gas"), 0));
    EXPECT_FALSE(ui.pointerDown(*tw.obj("Receiver"), 0)) << "nothing there takes pointers";
}

}  // namespace
