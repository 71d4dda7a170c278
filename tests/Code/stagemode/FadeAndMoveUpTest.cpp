/*
 * Plays the pop-up effect on a UI object and on a plain world object, and checks its height and
 * alpha after a set number of frames. Both scenes go through the same helper, which hides where
 * the height is kept. The effect rises 30 units while alpha falls from 1 to 0 over one second of
 * scaled time.
 */
#include "Code/stagemode/FadeAndMoveUp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr const char* kUiScene = R"({"objects": [{"name": "Pop", "components": [
    {"type": "RectTransform", "anchoredPosition": [10, 20]}, {"type": "FadeAndMoveUp"}]}]})";
constexpr const char* kWorldScene = R"({"objects": [{"name": "Pop", "transform": {"position": [1, 2, 3]},
    "components": [{"type": "FadeAndMoveUp"}]}]})";

struct Pop {
    TestWorld tw;
    explicit Pop(const char* scene) { tw.loadInline("Main", scene); }
    GameObject& obj() { return *tw.obj("Pop"); }
    float alpha() { return obj().getComponent<CanvasGroup>()->alpha; }
    // UI objects move by their anchored position, others by their world position.
    float height() {
        if (auto* rt = obj().getComponent<RectTransform>()) return rt->anchoredPosition.y;
        return obj().transform().position().y;
    }
    // An eighth of a second is exact in binary, so eight frames add up to exactly one second.
    void frames(int n) { tw.world.runFrames(n, 0.125); }
};

TEST(FadeAndMoveUp, RisesThirtyAndFadesOutInOneSecondThenHides) {
    for (auto [scene, start] : {std::pair{kUiScene, 20.0f}, std::pair{kWorldScene, 2.0f}}) {
        Pop p(scene);
        ASSERT_NE(p.obj().getComponent<CanvasGroup>(), nullptr) << "a canvas group is added";
        EXPECT_FLOAT_EQ(p.alpha(), 1.0f);
        // Half a second: half the alpha and 15 of the 30 units.
        p.frames(4);
        EXPECT_FLOAT_EQ(p.alpha(), 0.5f);
        EXPECT_FLOAT_EQ(p.height(), start + 15.0f);
        EXPECT_TRUE(p.obj().activeSelf());
        p.frames(4);
        EXPECT_FALSE(p.obj().activeSelf());
        EXPECT_FLOAT_EQ(p.height(), start + 30.0f);
    }
}

TEST(FadeAndMoveUp, ShowingAgainRestartsFromTheStartAtFullAlpha) {
    for (auto [scene, start] : {std::pair{kUiScene, 20.0f}, std::pair{kWorldScene, 2.0f}}) {
        Pop p(scene);
        // 0.375 s in, the object is 11.25 up at alpha 0.625, so the restart has something to undo.
        // The checks follow without a frame, so activation itself has to reset it.
        p.frames(3);
        p.obj().setActive(false);
        p.obj().setActive(true);
        EXPECT_FLOAT_EQ(p.alpha(), 1.0f);
        EXPECT_FLOAT_EQ(p.height(), start);
        if (auto* rt = p.obj().getComponent<RectTransform>()) {
            EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 10.0f);
        } else {
            EXPECT_EQ(p.obj().transform().position(), Vec3(1, 2, 3));
        }
    }
}

TEST(FadeAndMoveUp, TimeScaleZeroStandsStill) {
    Pop p(kUiScene);
    p.frames(2);
    Time::setTimeScale(0);
    p.frames(20);
    // Two frames are 0.25 s: alpha 1 - 0.25, height 20 + 7.5. The 20 frames at scale zero add
    // nothing.
    EXPECT_FLOAT_EQ(p.alpha(), 0.75f);
    EXPECT_FLOAT_EQ(p.height(), 27.5f);
    EXPECT_TRUE(p.obj().activeSelf());
}

}  // namespace
