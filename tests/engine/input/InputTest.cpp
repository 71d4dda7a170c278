/*
 * Feeds key and pointer states into an InputSystem, runs frames and checks what the static Input
 * functions then report. Keys and buttons change for readers at a frame, while the pointer
 * position shows at once. Axes are checked from a table of steps, each continuing from the
 * smoothed value the step before left behind. The last tests cover reads with no input system
 * running and the parsing of key names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

namespace {

// `input` is created inside `tw`, so the world has to be declared before it.
struct InputTest : ::testing::Test {
    TestWorld tw;
    InputSystem& input = tw.world.addSystem<InputSystem>();
};

// Each step holds exactly the listed keys during one frame of 0.1 s, then the
// axis must read `value` (smoothed) and `raw`.
struct AxisStep {
    // The complete set for the step: an axis key that is missing here is fed as released.
    std::set<KeyCode> held;
    float value;
    float raw;
};
struct AxisCase {
    const char* name;
    const char* axis;
    std::vector<AxisStep> steps;
};

using K = KeyCode;
// At 3 per second a frame of 0.1 s moves the value by 0.3, so 0.9 goes to 1.2 and is cut to 1.
// With A and D together raw is 1 - 1 = 0 and 0.6 eases to 0.3; a plain reversal instead restarts
// from 0 and gives -0.3.
const AxisCase kAxisCases[] = {
    {"press and hold rises at 3 per second, then stays at 1", "Horizontal",
     {{{K::D}, 0.3f, 1}, {{K::D}, 0.6f, 1}, {{K::D}, 0.9f, 1}, {{K::D}, 1.0f, 1}, {{K::D}, 1.0f, 1}}},
    {"release falls back to 0 at 3 per second", "Horizontal",
     {{{K::A}, -0.3f, -1}, {{K::A}, -0.6f, -1}, {{}, -0.3f, 0}, {{}, 0.0f, 0}, {{}, 0.0f, 0}}},
    {"the opposite direction snaps through 0 at once", "Horizontal",
     {{{K::D}, 0.3f, 1}, {{K::D}, 0.6f, 1}, {{K::A}, -0.3f, -1}, {{K::A}, -0.6f, -1}}},
    {"both directions together cancel out", "Horizontal",
     {{{K::D}, 0.3f, 1}, {{K::D}, 0.6f, 1}, {{K::A, K::D}, 0.3f, 0}}},
    {"only A and D feed Horizontal, not the arrow keys", "Horizontal",
     {{{K::LeftArrow}, 0.0f, 0}, {{K::RightArrow}, 0.0f, 0}}},
    {"W and S drive Vertical, not Horizontal", "Vertical",
     {{{K::W}, 0.3f, 1}, {{K::W, K::D}, 0.6f, 1}, {{K::S}, -0.3f, -1}, {{K::S, K::DownArrow}, -0.6f, -1}}},
};

TEST(InputAxes, SmoothTowardThePressedDirectionInRealTime) {
    // A key used in the table must also be listed here, or its steps would never be fed.
    const KeyCode axisKeys[] = {K::A, K::D, K::W, K::S, K::LeftArrow, K::RightArrow, K::UpArrow, K::DownArrow};
    for (const AxisCase& c : kAxisCases) {
        SCOPED_TRACE(c.name);
        // A new world per case starts the smoothed value at 0 again.
        TestWorld fresh;
        auto& in = fresh.world.addSystem<InputSystem>();
        Time::setTimeScale(0);  // a paused game still reads the axes
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const AxisStep& s = c.steps[i];
            for (KeyCode k : axisKeys) in.setKey(k, s.held.count(k) > 0);
            // Time scale is 0, so the 0.3 per step can come from the unscaled frame time alone.
            fresh.world.frame(0.1);
            EXPECT_NEAR(Input::GetAxis(c.axis), s.value, 1e-5f) << "step " << i;
            EXPECT_EQ(Input::GetAxisRaw(c.axis), s.raw) << "step " << i;
        }
    }
}

TEST_F(InputTest, KeyEdgesShowOncePerTransitionEvenWhenBothComeBetweenTwoFrames) {
    struct Step {
        std::vector<bool> fed;  // setKey calls before the frame
        bool held, down, up;
    };
    // The rows share one input state and depend on their order. A key shows at most one transition
    // per frame: a tap of {true, false} reads down now, and its release waits for the next frame,
    // which feeds nothing.
    const Step steps[] = {
        {{true}, true, true, false},          // pressed
        {{}, true, false, false},             // still held: no second down
        {{false}, false, false, true},        // released
        {{}, false, false, false},
        {{true, false}, true, true, false},   // tapped between frames: down now...
        {{}, false, false, true},             // ...and up in the next frame
        {{true, true}, true, true, false},    // the same state twice is one press
        {{false, true}, false, false, true},  // released and pressed again between frames
        {{}, true, true, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (bool d : steps[i].fed) input.setKey(KeyCode::Space, d);
        // The states fed above are seen by the readers after this frame.
        tw.frames(1);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), steps[i].held) << "step " << i;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), steps[i].down) << "step " << i;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), steps[i].up) << "step " << i;
        EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "other keys stay released";
    }
}

TEST_F(InputTest, PointersAreSampledPerPointerId) {
    input.setPointer(0, {10, 20}, true);
    input.setPointer(1, {300, 40}, true);
    // Pointer 0 supplies the mouse position, so setting pointer 1 to (300, 40) does not disturb
    // it.
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));  // the position needs no frame
    EXPECT_FALSE(Input::GetMouseButton(0));
    tw.frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    input.setPointer(0, {12, 22}, false);
    tw.frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Pointer 1 got no new sample and stays held, without a second down edge.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    EXPECT_EQ(Input::GetAxis("Horizonal"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Horizonal"), 0.0f);
    // Two reads through different functions leave one log line, so polling a misspelt axis each
    // frame does not flood the log.
    EXPECT_EQ(tw.world.log().count("no axis named 'Horizonal'"), 1u);
}

TEST(InputWithoutSystem, EverythingReadsReleased) {
    TestWorld tw;  // no InputSystem added
    tw.frames(1);
    // Without a system the static calls fall back to released, 0 and the zero vector instead of
    // failing.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), Vec2{});
}

TEST(KeyCodeNames, ParseCaseInsensitively) {
    // The whole name must match, so "Spacebar" does not pass for Space. A bare digit stands for
    // its Alpha key, and text that names no key gives None.
    const std::pair<const char*, KeyCode> cases[] = {
        {"A", KeyCode::A},         {"z", KeyCode::Z},           {"Space", KeyCode::Space},
        {"SPACE", KeyCode::Space}, {"leftarrow", KeyCode::LeftArrow}, {"Alpha3", KeyCode::Alpha3},
        {"7", KeyCode::Alpha7},    {"Return", KeyCode::Return}, {"enter", KeyCode::Return},
        {"Escape", KeyCode::Escape}, {"", KeyCode::None},       {"Spacebar", KeyCode::None},
        {"None", KeyCode::None},   {"Count", KeyCode::None},
    };
    for (auto& [name, key] : cases) EXPECT_EQ(keyCodeFromName(name), key) << name;
    EXPECT_EQ(keyCodeName(KeyCode::DownArrow), "DownArrow");
}

}  // namespace
