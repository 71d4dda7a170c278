#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"

inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

namespace {

// Reference canvas 1280 x 720. The overlay canvas comes first in the file but
// sorts above; the canvas at the end sorts below; the disabled one draws nothing.
const char* kScene = R"({"objects": [
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Popup", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-20, -20], "sizeDelta": [200, 100]},
      {"type": "Image"}]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Pick a car"}]},
      {"name": "Ok", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 60]},
        {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Glyph", "components": [{"type": "Image", "raycastTarget": false}]}]},
      {"name": "Hidden", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image"}]}]},
    {"name": "PassThrough", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup", "blocksRaycasts": false}],
     "children": [{"name": "Ghost", "components": [{"type": "Image"}]}]},
    {"name": "Corner", "transform": {"scale": [2, 2, 1]}, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [10, 10], "sizeDelta": [100, 50]},
      {"type": "Image"}],
     "children": [{"name": "Half", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]}]},
  {"name": "Low", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}]}]},
  {"name": "Off", "components": [{"type": "Canvas", "enabled": false, "sortingOrder": 10}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}]}]}
]})";

struct UiLayoutTest : ::testing::Test {
    TestWorld tw;
    UiSystem& ui = tw.world.addSystem<UiSystem>();
    UiLayoutTest() { tw.loadInline("Main", kScene); }
};

TEST_F(UiLayoutTest, RectanglesFollowAnchorsPivotSizeAndScale) {
    const std::pair<const char*, Rect> cases[] = {
        {"UI", {0, 0, 1280, 720}},
        {"UI/Back", {0, 0, 1280, 720}},
        {"UI/Panel", {440, 210, 400, 300}},
        {"UI/Panel/Ok", {540, 230, 200, 60}},
        {"UI/Panel/Ok/Glyph", {540, 230, 200, 60}},  // no RectTransform: the parent's rectangle
        {"Overlay/Popup", {1060, 600, 200, 100}},
        {"UI/Corner", {10, 10, 200, 100}},             // 100 x 50 scaled by 2 about its pivot
        {"UI/Corner/Half", {110, 10, 100, 100}},       // laid out in the unscaled parent, then scaled
    };
    for (auto& [path, rect] : cases) EXPECT_EQ(uiCanvasRect(*tw.obj(path)), rect) << path;
    auto* ok = tw.obj("UI/Panel/Ok")->getComponent<RectTransform>();
    EXPECT_EQ(ok->rect(), (Rect{-100, -30, 200, 60}));
}

TEST_F(UiLayoutTest, HitTestPicksTheTopMostRaycastTarget) {
    const std::pair<Vec2, const char*> cases[] = {
        {{100, 600}, "UI/Back"},        // the ghost passes pointers through, the low canvas is below
        {{640, 260}, "UI/Panel/Ok"},    // the glyph on the button is no raycast target
        {{640, 450}, "UI/Panel"},       // the label is no target and the hidden cover is inactive
        {{150, 100}, "UI/Corner"},      // only inside once scaled
        {{1100, 650}, "Overlay/Popup"}, // an earlier canvas that sorts higher
        {{-5, 100}, nullptr},           // outside every canvas
    };
    for (auto& [point, path] : cases) {
        GameObject* hit = ui.hitTest(point);
        EXPECT_EQ(hit ? hit->path() : "(nothing)", path ? path : "(nothing)") << point.x << ", " << point.y;
    }
    // Hiding the button uncovers the panel; the panel's own raycast switch uncovers the back.
    tw.obj("UI/Panel/Ok")->setActive(false);
    EXPECT_EQ(ui.hitTest({640, 260}), tw.obj("UI/Panel"));
    tw.obj("UI/Panel")->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.hitTest({640, 260}), tw.obj("UI/Back"));
}

TEST_F(UiLayoutTest, ScreenPointsMapOntoTheCanvasKeepingItsAspect) {
    const Canvas& canvas = *tw.obj("UI")->getComponent<Canvas>();
    struct Case {
        Vec2 screenSize, screen, canvas;
    };
    const Case cases[] = {
        {{1920, 1080}, {960, 540}, {640, 360}},  // same aspect: plain scale
        {{2560, 720}, {640, 0}, {0, 0}},         // wider: bars left and right
        {{1280, 1440}, {0, 360}, {0, 0}},        // taller: bars above and below
        {{1280, 1440}, {1280, 1080}, {1280, 720}},
    };
    for (const Case& c : cases) {
        Vec2 p = canvas.screenToCanvas(c.screen, c.screenSize);
        EXPECT_NEAR(p.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(p.y, c.canvas.y, 1e-3f);
        Vec2 back = canvas.canvasToScreen(p, c.screenSize);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
    EXPECT_EQ(ui.hitTestScreen({960, 390}, {1920, 1080}), tw.obj("UI/Panel/Ok"));
}

}  // namespace
