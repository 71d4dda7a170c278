/*
 * Checks how SequentialBlinking fades the renderers below its object between two colours, one
 * place after another, and when it starts no routine at all. BlinkWorld registers one red material
 * that the lamps share, loads a scene and reads a renderer's colour by its path. Expected() works
 * out the same colour independently from the frame number and the delay, so the tests can compare
 * frame by frame. The first frame after a load runs the start, and frames are counted from there.
 */
#include "Code/stagemode/BlinkingObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// A quarter is exact in binary, so timers added up from it carry no rounding error and colours can
// be compared for equality.
constexpr double kDt = 0.25;

json Lamp(const std::string& name, bool active = true) {
    return json{{"name", name},
                {"active", active},
                {"components", json::array({{{"type", "MeshRenderer"}, {"material", "test/shared"}}})}};
}

// "Lamps" with children A, B and an inactive C, all on one shared red material.
json Scene(bool ownRenderer, const std::string& blinkFields = "") {
    // blinkFields is spliced in behind the type field, so it has to be empty or begin with a
    // comma.
    json blink = json::parse(std::string(R"({"type": "SequentialBlinking")") + blinkFields + "}");
    json comps = json::array({blink});
    if (ownRenderer) comps.push_back({{"type", "MeshRenderer"}, {"material", "test/shared"}});
    return json{{"objects", json::array({json{{"name", "Lamps"},
                                             {"components", comps},
                                             {"children", json::array({Lamp("A"), Lamp("B"), Lamp("C", false)})}}})}};
}

struct BlinkWorld {
    TestWorld tw;
    // The material is stored before any scene is loaded, so that the renderers find it under its
    // name while loading.
    BlinkWorld() { tw.assets.put("test/shared", Material::fromJson(R"({"color": [1, 0, 0, 1]})", "")); }
    void load(const json& scene) { tw.loadInline("Main", scene.dump()); }
    void frames(int n) { tw.world.runFrames(n, kDt); }
    Color color(const std::string& path) { return tw.obj(path)->getComponent<Renderer>()->color(); }
};

// The colour of a renderer blinking black to white in 1 s, `frame` frames after
// the start, when its routine waits `delay` seconds first: a wait ends at the
// first frame at or past its time, and never in the frame it began, so a delay
// of 0 still takes one frame.
Color Expected(int frame, double delay) {
    // A delay of 0.5 s gives 0.5 / 0.25 = 2, so frame 2 is the first to show a blend; a delay of 0
    // gives 0 and is raised to 1. The cast drops fractions, so delays should be multiples of kDt.
    const int first = std::max(1, static_cast<int>(delay / kDt));
    if (frame < first) return {1, 0, 0, 1};  // not started: the red of the shared material
    // The first blinking frame already counts one step: with first = 2, frame 2 has a timer of
    // 0.25 and not 0.
    const double timer = kDt * (frame - first + 1);
    // A triangle wave with a period of 2 s: a timer of 0.25 gives 0.25, 1.0 gives 1, 1.25 gives
    // 0.75 on the way down, and 2.0 gives 0 again.
    const float t = static_cast<float>(1.0 - std::fabs(std::fmod(timer, 2.0) - 1.0));
    return {t, t, t, 1};
}

TEST(SequentialBlinking, ChildrenBlinkInTurnOnTheirOwnMaterialCopies) {
    struct Case {
        const char* what;
        bool ownRenderer;
        double delayA, delayB;
    };
    // Each place in the list waits 0.5 s longer than the one before. The object's own renderer
    // uses up place 0 although it does not blink, which moves A to place 1 and B to place 2.
    const Case cases[] = {{"own renderer takes place 0", true, 0.5, 1.0}, {"no own renderer", false, 0.0, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlinkWorld w;
        w.load(Scene(c.ownRenderer));
        w.frames(1);  // start
        // Twelve frames are 3 s, enough for even the latest lamp, which waits 1 s, to go up to
        // white, back to black and up again.
        for (int frame = 1; frame <= 12; ++frame) {
            w.frames(1);
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(w.color("Lamps/A"), Expected(frame, c.delayA));
            EXPECT_EQ(w.color("Lamps/B"), Expected(frame, c.delayB));
        }
        EXPECT_EQ(w.color("Lamps/C"), Color(1, 0, 0, 1)) << "an inactive child is not in the list";
        if (c.ownRenderer) {
            EXPECT_EQ(w.color("Lamps"), Color(1, 0, 0, 1)) << "the own renderer never blinks";
        }
        // The asset itself is still red, so the blinking wrote to copies. Had it written to the
        // shared material, C and the own renderer would have changed along with it.
        EXPECT_EQ(w.tw.assets.get<Material>("test/shared")->color, Color(1, 0, 0, 1));
    }
}

TEST(SequentialBlinking, PingPongReachesEndColourAtOneDurationAndBackAtTwo) {
    BlinkWorld w;
    w.load(Scene(false, R"(, "startColor": [0, 0, 1, 1], "endColor": [1, 0, 0, 0.5], "blinkDuration": 2)"));
    w.frames(1);
    // Pairs of frame and blend. A has no delay, so frame n has a timer of 0.25 * n: frame 2 is at
    // 0.5 s of a 2 s duration, a blend of 0.25. Frame 8 reaches the end colour and frame 16 is
    // back at the start.
    const std::pair<int, float> samples[] = {{2, 0.25f}, {4, 0.5f}, {8, 1.0f}, {12, 0.5f}, {16, 0.0f}};
    int done = 0;
    for (auto [frame, t] : samples) {
        // The frames in the table are totals, so only the difference from the last sample is run.
        w.frames(frame - done);
        done = frame;
        // Alpha is blended like the other channels: at a blend of 0.5 the colour is (0.5, 0, 0.5,
        // 0.75).
        EXPECT_EQ(w.color("Lamps/A"), Color(t, 0, 1 - t, 1 - 0.5f * t)) << "timer " << kDt * frame;
    }
}

TEST(SequentialBlinking, HidingFreezesTheColoursAndShowingDoesNotRestart) {
    BlinkWorld w;
    w.load(Scene(false));
    // One frame for the start and two of blinking, so A is caught halfway through a fade, where a
    // restart or a further step would change its colour.
    w.frames(3);
    const Color before = w.color("Lamps/A");
    w.tw.obj("Lamps")->setActive(false);
    w.frames(3);
    w.tw.obj("Lamps")->setActive(true);
    w.frames(5);
    EXPECT_EQ(w.color("Lamps/A"), before);
    // Hiding ended the routines and showing did not start new ones, so the lamps keep the colour
    // they had for good.
    EXPECT_EQ(w.tw.world.liveRoutineCount(), 0u);
}

TEST(SequentialBlinking, TimeScaleZeroStandsStill) {
    BlinkWorld w;
    w.load(Scene(false));
    w.frames(3);
    const Color before = w.color("Lamps/A");
    Time::setTimeScale(0);
    // The frames still run but no scaled time passes, so the timer and with it the blend stay
    // where they were.
    w.frames(5);
    EXPECT_EQ(w.color("Lamps/A"), before);
}

TEST(SequentialBlinking, NothingToBlinkOrNoDurationStartsNoRoutine) {
    struct Case {
        const char* what;
        json scene;
        // Only a bad duration is reported. Having nothing to blink is a normal scene and stays
        // silent.
        bool warns;
    };
    const Case cases[] = {
        {"no renderers", json::parse(R"({"objects": [{"name": "Lamps", "components": [{"type": "SequentialBlinking"}],
                                          "children": [{"name": "A"}]}]})"),
         false},
        {"own renderer only", json::parse(R"({"objects": [{"name": "Lamps", "components": [
                                               {"type": "SequentialBlinking"},
                                               {"type": "MeshRenderer", "material": "test/shared"}]}]})"),
         false},
        {"zero duration", Scene(true, R"(, "blinkDuration": 0)"), true},
        {"negative duration", Scene(false, R"(, "blinkDuration": -1)"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlinkWorld w;
        w.load(c.scene);
        w.frames(8);
        EXPECT_EQ(w.tw.world.liveRoutineCount(), 0u);
        // Compares in both directions, so a warning in one of the quiet cases fails as well.
        EXPECT_EQ(w.tw.world.log().contains("is not above 0"), c.warns);
        // The first scene has an A without a renderer and the second has no A at all, so both are
        // tested for before the colour is read.
        if (GameObject* a = w.tw.obj("Lamps/A"); a && a->getComponent<Renderer>()) {
            EXPECT_EQ(w.color("Lamps/A"), Color(1, 0, 0, 1));
        }
    }
}

}  // namespace
