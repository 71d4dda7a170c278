// The UI drawn over the 3D view: canvas scaling, images, fills, tints, canvas
// group alpha, hidden panels, text, sliders, dropdown lists and the caret.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/ui/Ui.h"
#include "tests/engine/render/gl/GlTestSupport.h"

using namespace gltest;

namespace {
// Builds small canvases from JSON, draws them in a hidden 640 x 360 window and compares single
// pixels, or the spread of lit pixels, with what the UI should show. The helpers write the JSON,
// the fixture's load() puts it into the world, and draw() runs a frame before it renders, so a
// change made through a component shows in the next picture. The scenes hold nothing besides the
// canvas, so a pixel the UI leaves alone is black. Colour checks use distance(), the largest
// difference in one channel, with a small tolerance for rounding.
constexpr Color kFill = Color::FromBytes(60, 130, 230);
constexpr Color kPressed = Color::FromBytes(40, 100, 190);
constexpr Color kDisabled = Color::FromBytes(110, 115, 125);

// With no anchors given, the position counts from the parent's centre: rect(0, 100, 400, 40)
// directly under the canvas covers canvas 440..840 x 440..480. The doubled braces are fmt's escape
// for single ones in the JSON.
std::string rect(float x, float y, float w, float h) {
    return fmt::format(R"({{"type": "RectTransform", "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}})", x, y, w, h);
}
// Anchors at opposite corners and no extra size make an object take exactly its parent's rect.
constexpr const char* kStretch =
    R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";

// A canvas (1280 x 720) holding the given objects; nothing else is in the scene (black behind).
std::string canvas(const std::string& children) {
    // The children are pasted in as they are, so several objects must come already joined by
    // commas.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}";
}

// Canvas units to window pixels (top row first) at the 640 x 360 test size: half scale.
std::pair<int, int> px(float cx, float cy) { return {static_cast<int>(cx * 0.5f), static_cast<int>(360 - cy * 0.5f)}; }

class GlRenderUi : public RenderTest {};

TEST_F(GlRenderUi, ButtonShowsItsNormalPressedAndDisabledTints) {
    load(canvas(fmt::format(R"({{"name": "Button", "components": [{},
        {{"type": "Image", "color": [{}, {}, {}, 1]}},
        {{"type": "Button", "normalColor": [{}, {}, {}, 1], "pressedColor": [{}, {}, {}, 1],
          "disabledColor": [{}, {}, {}, 1]}}]}})",
                            rect(0, 0, 400, 200), kFill.r, kFill.g, kFill.b, kFill.r, kFill.g, kFill.b, kPressed.r,
                            kPressed.g, kPressed.b, kDisabled.r, kDisabled.g, kDisabled.b)));
    GameObject* b = obj("Canvas/Button");
    auto* button = b->getComponent<Button>();
    // The image and the normal tint are both kFill, and the pixel must be kFill itself, not their
    // product, whose red would be about 14 (60 * 60 / 255).
    EXPECT_LE(distance(draw().at(320, 180), toRgb(kFill)), 1);
    // ASSERT, because the tint checks that follow mean nothing unless the button took the press.
    ASSERT_TRUE(ui->pointerDown(*b));
    EXPECT_LE(distance(draw().at(320, 180), toRgb(kPressed)), 1);
    ASSERT_TRUE(ui->pointerUp(*b));
    EXPECT_LE(distance(draw().at(320, 180), toRgb(kFill)), 1);
    // Set straight on the component: the next draw() must pick it up without any pointer event.
    button->interactable = false;
    EXPECT_LE(distance(draw().at(320, 180), toRgb(kDisabled)), 1);
    // A white normal tint multiplies: a red image pressed with a half grey tint is half red.
    button->interactable = true;
    // From here the image and the normal tint differ, so the tint's effect on the image's own
    // colour can be told apart from a plain replacement.
    button->normalColor = Color::white();
    button->pressedColor = Color{0.5f, 0.5f, 0.5f, 1};
    b->getComponent<Image>()->color = Color::red();
    EXPECT_LE(distance(draw().at(320, 180), {255, 0, 0}), 1);
    ASSERT_TRUE(ui->pointerDown(*b));
    // Half of 255 is 127.5, so 128 with a tolerance of 1 accepts rounding either way.
    EXPECT_LE(distance(draw().at(320, 180), {128, 0, 0}), 1);
}

TEST_F(GlRenderUi, HiddenPanelsAreNotDrawnAndCanvasGroupsFade) {
    // The panel starts inactive although its image is opaque white and its group has alpha 1, so
    // black at the centre can come only from the inactive object.
    load(canvas(R"({"name": "Panel", "active": false, "components": [)" + rect(0, 0, 800, 500) +
                R"(, {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "CanvasGroup", "alpha": 1}]})"));
    GameObject* panel = obj("Canvas/Panel");
    EXPECT_LE(distance(draw().at(320, 180), {0, 0, 0}), 1);
    panel->setActive(true);
    EXPECT_LE(distance(draw().at(320, 180), {255, 255, 255}), 1);
    panel->getComponent<CanvasGroup>()->alpha = 0.5f;
    // White at alpha 0.5 over the black background gives 127.5 in each channel.
    EXPECT_LE(distance(draw().at(320, 180), {128, 128, 128}), 1);
    // Alpha goes back to 1 first, so that the black expected next is due to the disabled image and
    // not to the fade.
    panel->getComponent<CanvasGroup>()->alpha = 1;
    panel->getComponent<Image>()->setEnabled(false);
    EXPECT_LE(distance(draw().at(320, 180), {0, 0, 0}), 1);
    panel->getComponent<Image>()->setEnabled(true);
    // With the image enabled again, the disabled canvas alone must keep the whole tree from being
    // drawn.
    obj("Canvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_LE(distance(draw().at(320, 180), {0, 0, 0}), 1);
}

TEST_F(GlRenderUi, CanvasKeepsItsAspectCentredInTheWindow) {
    // A white image over the whole canvas makes the canvas's extent visible: white inside, black
    // bars outside.
    load(canvas(R"({"name": "Full", "components": [)" + std::string(kStretch) +
                R"(, {"type": "Image", "color": [1, 1, 1, 1]}]})"));
    // A square window: the 16:9 canvas fills the width, with bars above and below.
    Picture p = draw(1, 400, 400);
    // At 400 wide, a 16:9 canvas is 225 high, which leaves bars of 87 rows. The samples lie 3
    // pixels to each side of an edge, at rows 84 and 90, so rounding of the edge does not matter.
    const int bar = (400 - 225) / 2;
    EXPECT_LE(distance(p.at(200, bar - 3), {0, 0, 0}), 1);
    EXPECT_LE(distance(p.at(200, bar + 3), {255, 255, 255}), 1);
    EXPECT_LE(distance(p.at(200, 400 - bar + 3), {0, 0, 0}), 1);
    // A wide window: bars left and right.
    p = draw(1, 800, 300);
    // At 300 high, the canvas is 533 wide, which leaves bars of 133 columns; the samples are at
    // columns 130 and 136.
    const int side = (800 - 533) / 2;
    EXPECT_LE(distance(p.at(side - 3, 150), {0, 0, 0}), 1);
    EXPECT_LE(distance(p.at(side + 3, 150), {255, 255, 255}), 1);
}

TEST_F(GlRenderUi, FilledImagesShowTheirFillAmount) {
    struct Case {
        const char* what;
        const char* method;
        int origin;
        bool clockwise;
        float amount;
        Vec2 filledAt, emptyAt;  // inside the image, 0..1 from its bottom-left corner
    };
    // Each pair of points lies well away from the edge of the fill. For example, a quarter of a
    // full circle clockwise from the top covers the top right quarter, so (0.75, 0.75) is filled
    // and (0.25, 0.75) is not; counter-clockwise the two swap. The empty case has no filled point
    // and marks that with -1.
    const Case cases[] = {
        {"horizontal from the left", "Horizontal", 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"horizontal from the right", "Horizontal", 1, true, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {"vertical from the bottom", "Vertical", 0, true, 0.3f, {0.5f, 0.1f}, {0.5f, 0.6f}},
        {"vertical from the top", "Vertical", 1, true, 0.3f, {0.5f, 0.9f}, {0.5f, 0.4f}},
        {"radial 360 from the top, clockwise", "Radial360", 2, true, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {"radial 360 from the top, counter-clockwise", "Radial360", 2, false, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {"radial 360 from the bottom, clockwise", "Radial360", 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"radial 180 from the bottom, clockwise", "Radial180", 0, true, 0.5f, {0.2f, 0.4f}, {0.8f, 0.4f}},
        {"radial 90 from the bottom left, clockwise", "Radial90", 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {"empty", "Horizontal", 0, true, 0.0f, {-1, -1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fmt writes the bool as true or false, which is also how JSON spells it.
        Scene& s = load(canvas(fmt::format(R"({{"name": "Gauge", "components": [{},
            {{"type": "Image", "color": [1, 1, 1, 1], "imageType": "Filled", "fillMethod": "{}", "fillOrigin": {},
              "fillClockwise": {}, "fillAmount": {}}}]}})",
                                           rect(0, 0, 400, 400), c.method, c.origin, c.clockwise, c.amount)));
        Picture p = draw();
        // The image covers canvas 440..840 x 160..560.
        auto at = [&](Vec2 f) {
            // The fractions count from the image's bottom-left corner, as canvas coordinates do,
            // and px() turns y over: (0.25, 0.1) is canvas (540, 200) and window (270, 260).
            const auto [x, y] = px(440 + 400 * f.x, 160 + 400 * f.y);
            return p.at(x, y);
        };
        if (c.filledAt.x >= 0) {
            EXPECT_LE(distance(at(c.filledAt), {255, 255, 255}), 1) << at(c.filledAt);
        }
        EXPECT_LE(distance(at(c.emptyAt), {0, 0, 0}), 1) << at(c.emptyAt);
        // Takes the gauge away before the next case loads its own, so that no earlier fill lies
        // under the new one.
        tw->world.destroyScene(s);
    }
}

TEST_F(GlRenderUi, ATextsBackdropIsDrawnBehindItOnlyWhileItHasText) {
    load(canvas(R"({"name": "Label", "components": [)" + rect(0, 0, 800, 200) +
                fmt::format(R"(, {{"type": "Text", "text": "", "fontSize": 40, "color": [1, 1, 1, 1],
                    "backdrop": [{}, {}, {}, 1]}}, {{"type": "CanvasGroup", "alpha": 1}}]}})",
                            kFill.r, kFill.g, kFill.b)));
    auto* label = obj("Canvas/Label")->getComponent<Text>();
    // Inside the rect (canvas 240..1040 x 260..460) but clear of the glyphs: near its left end.
    const auto [x, y] = px(260, 360);
    // The text is still empty, so the backdrop colour must not show although the component has
    // one.
    EXPECT_LE(distance(draw().at(x, y), {0, 0, 0}), 1);
    label->text = "Wave";
    EXPECT_LE(distance(draw().at(x, y), toRgb(kFill)), 1);
    // Canvas x 230 is window column 115, 5 pixels left of the rect's edge at 120.
    EXPECT_LE(distance(draw().at(px(230, 360).first, y), {0, 0, 0}), 1);  // not beyond the rect
    obj("Canvas/Label")->getComponent<CanvasGroup>()->alpha = 0.5f;
    // The group's alpha fades the backdrop too: half of (60, 130, 230) over black is (30, 65,
    // 115). The tolerance is 2 as both the blend and the expected value are rounded.
    EXPECT_LE(distance(draw().at(x, y), toRgb(kFill * 0.5f)), 2);
    // Clearing the text must remove the backdrop again, not just leave it out before the first
    // text.
    label->text = "";
    EXPECT_LE(distance(draw().at(x, y), {0, 0, 0}), 1);
}

TEST_F(GlRenderUi, TextIsDrawnInsideItsRectByItsAlignment) {
    // One character from each of several scripts and letter forms, so that a gap in the glyph
    // coverage is reported by its character instead of showing up as a wrong pixel count below.
    for (const char* cp : {"한", "テ", "中", "Д", "ᵉ", "é"}) {
        std::vector<char32_t> decoded;
        GlyphCache::decodeUtf8(cp, decoded);
        // Each string must decode to one code point, since decoded[0] is the one looked up.
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_TRUE(renderer->glyphs().covers(decoded[0])) << cp;
    }
    struct Case {
        const char* alignment;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {{"UpperLeft", 0, 0}, {"MiddleCenter", 1, 1}, {"LowerRight", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        Scene& s = load(canvas(R"({"name": "Label", "components": [)" + rect(0, 0, 1000, 400) +
                               fmt::format(R"(, {{"type": "Text", "text": "한국어 ᵉ Текст", "fontSize": 48,
                                   "color": [1, 1, 1, 1], "alignment": "{}"}}]}})",
                                           c.alignment)));
        Picture p = draw();
        // The rect is canvas 140..1140 x 160..560: window 70..570 x 80..280.
        long lit = 0, sx = 0, sy = 0, outside = 0;
        // Instead of comparing glyph shapes, this takes the mean position of the lit pixels, which
        // moves with the alignment and does not depend on the exact outlines.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Rgb v = p.at(x, y);
                // Half brightness is the limit, so faint edge pixels of a glyph do not count.
                if (v.r < 128) continue;
                ++lit;
                sx += x;
                sy += y;
                // The window rect 70..570 x 80..280 with 4 pixels of slack on each side.
                if (x < 66 || x > 574 || y < 76 || y > 284) ++outside;
            }
        // Must stop the test here when it fails: the means below divide by lit.
        ASSERT_GT(lit, 300);
        EXPECT_EQ(outside, 0);
        const double mx = static_cast<double>(sx) / lit, my = static_cast<double>(sy) / lit;
        // The expected mean is 195, 320 or 445 for left, centre and right. The margin of 90 is
        // wide because the line's length moves the mean of a left or right aligned text.
        EXPECT_NEAR(mx, 70 + 500 * (c.column == 0 ? 0.25 : c.column == 1 ? 0.5 : 0.75), 90);
        // The expected mean is 100, 180 or 260. With a margin of 30 these ranges do not meet, so a
        // text in the wrong row fails.
        EXPECT_NEAR(my, 80 + 200 * (c.row == 0 ? 0.1 : c.row == 1 ? 0.5 : 0.9), 30);
        tw->world.destroyScene(s);
    }
}

TEST_F(GlRenderUi, LongTextWrapsAtSpacesInsideItsWidth) {
    load(canvas(R"({"name": "Label", "components": [)" + rect(0, 0, 300, 600) +
                R"(, {"type": "Text", "text": "one two three four five six seven", "fontSize": 40,
                     "color": [1, 1, 1, 1], "alignment": "UpperLeft"}]})"));
    Picture p = draw();
    // The rect is window 245..395 wide; wrapped lines never reach past it.
    int rows = 0;
    // Counts the bands of lit rows: a band starts at a lit row that follows an unlit one.
    bool inRow = false;
    for (int y = 0; y < p.height; ++y) {
        bool any = false;
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y).r < 128) continue;
            any = true;
            // The rect's edges at 245 and 395, with 2 pixels of slack for the glyphs.
            EXPECT_GE(x, 243);
            EXPECT_LE(x, 397);
        }
        if (any && !inRow) ++rows;
        inRow = any;
    }
    // At least three bands, as an unwrapped text would form one line and could not fit into 150
    // pixels.
    EXPECT_GE(rows, 3);
}

TEST_F(GlRenderUi, SliderFillAndScrollbarHandleFollowTheValue) {
    // The fill and the handle both start stretched over their whole parent, so the dark samples
    // below show that the slider and the scrollbar set their size. The value 2.5 of 0..10 fills
    // canvas 440..540; a handle of size 0.25 is 100 units long and at value 1 covers 740..840.
    load(canvas(R"({"name": "Volume", "components": [)" + rect(0, 100, 400, 40) +
                R"(, {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 2.5,
                      "fillRect": {"ref": "Canvas/Volume/Fill"}}],
                  "children": [{"name": "Fill", "components": [)" +
                std::string(kStretch) + R"(, {"type": "Image", "color": [1, 1, 1, 1]}]}]},
                {"name": "Bar", "components": [)" +
                rect(0, -100, 400, 40) +
                R"(, {"type": "Scrollbar", "value": 1, "size": 0.25, "handleRect": {"ref": "Canvas/Bar/Handle"}}],
                  "children": [{"name": "Handle", "components": [)" +
                std::string(kStretch) + R"(, {"type": "Image", "color": [1, 1, 1, 1]}]}]})"));
    Picture p = draw();
    // The slider spans canvas 440..840 at y 460: a quarter filled.
    auto [fx, fy] = px(460, 460);
    EXPECT_LE(distance(p.at(fx, fy), {255, 255, 255}), 1);
    std::tie(fx, fy) = px(600, 460);
    EXPECT_LE(distance(p.at(fx, fy), {0, 0, 0}), 1);
    // The scrollbar at value 1 shows its handle at the right end only.
    std::tie(fx, fy) = px(820, 260);
    EXPECT_LE(distance(p.at(fx, fy), {255, 255, 255}), 1);
    std::tie(fx, fy) = px(700, 260);
    EXPECT_LE(distance(p.at(fx, fy), {0, 0, 0}), 1);

    // Canvas x 820 was outside the fill at 2.5; at the maximum the fill reaches the right end at
    // 840.
    obj("Canvas/Volume")->getComponent<Slider>()->setValue(10);
    p = draw();
    std::tie(fx, fy) = px(820, 460);
    EXPECT_LE(distance(p.at(fx, fy), {255, 255, 255}), 1);
}

TEST_F(GlRenderUi, OpenDropdownShowsItsOptionsBelowWithTheChosenOneMarked) {
    load(canvas(R"({"name": "Language", "components": [)" + rect(0, 100, 400, 60) +
                R"(, {"type": "Image", "color": [0.3, 0.3, 0.3, 1]},
                     {"type": "Dropdown", "value": 1, "captionText": {"ref": "Canvas/Language/Caption"},
                      "options": [{"text": "English"}, {"text": "한국어"}, {"text": "日本語"}]}],
                  "children": [{"name": "Caption", "components": [)" +
                std::string(kStretch) + R"(, {"type": "Text", "fontSize": 24, "color": [1, 1, 1, 1]}]}]})"));
    auto* d = obj("Canvas/Language")->getComponent<Dropdown>();
    draw();
    // The rows belong to the last picture drawn, so each change of the list needs a draw() before
    // dropdownRows() is read.
    EXPECT_TRUE(renderer->dropdownRows().empty());
    d->Show();
    Picture p = draw();
    ASSERT_EQ(renderer->dropdownRows().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Rect& r = renderer->dropdownRows()[static_cast<size_t>(i)].screen;
        EXPECT_EQ(renderer->dropdownRows()[static_cast<size_t>(i)].option, i);
        // Rows of the dropdown's height, one under the other below it (window 220..420 x 190..160 and down).
        EXPECT_NEAR(r.height, 30, 0.5);
        // The row rects count y from the window's bottom. The dropdown covers 215..245 there, so
        // the rows' tops are at 215, 185 and 155.
        EXPECT_NEAR(r.y + r.height, 180 + 50 - 15 - 30 * i, 0.5);
        // Samples 4 pixels from the right end at half the row's height, and turns y over for the
        // picture, whose first row is the top. Row 0 is read at 360 - 200 = 160.
        const Rgb right = p.at(static_cast<int>(r.x + r.width - 4), static_cast<int>(360 - (r.y + r.height * 0.5f)));
        // The list is opaque: its slate, not a blend with what lies under it.
        const Rgb expected = i == 1 ? Rgb{60, 130, 230} : Rgb{30, 34, 44};
        EXPECT_LE(distance(right, expected), 2) << right;
    }
    d->Hide();
    draw();
    EXPECT_TRUE(renderer->dropdownRows().empty());
}

TEST_F(GlRenderUi, FocusedInputFieldShowsACaretAfterItsText) {
    load(canvas(R"({"name": "Name", "components": [)" + rect(0, 0, 600, 80) +
                R"(, {"type": "Image", "color": [0, 0, 0, 1]},
                     {"type": "InputField", "text": "abc", "textComponent": {"ref": "Canvas/Name/Text"}}],
                  "children": [{"name": "Text", "components": [)" +
                std::string(kStretch) +
                R"(, {"type": "Text", "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "MiddleLeft"}]}]})"));
    auto* field = obj("Canvas/Name")->getComponent<InputField>();
    // Gives the rightmost column with a lit pixel, or -1 if there is none. The field's image is
    // black, so the glyphs and the caret are what lights up.
    auto litColumns = [](const Picture& p) {
        int last = -1;
        for (int x = 0; x < p.width; ++x)
            for (int y = 0; y < p.height; ++y)
                if (p.at(x, y).r > 128) last = x;
        return last;
    };
    const int textEnd = litColumns(draw());
    ASSERT_GT(textEnd, 170);  // "abc" from the left edge at window x 170
    // The fixture turns caret blinking off, so one picture is enough to find it.
    renderer->setFocusedField(field);
    const int withCaret = litColumns(draw());
    EXPECT_GT(withCaret, textEnd);
    // The caret must stand right behind the last glyph, less than 8 pixels from it, not at the end
    // of the field.
    EXPECT_LT(withCaret, textEnd + 8);
    renderer->setFocusedField(nullptr);
    EXPECT_EQ(litColumns(draw()), textEnd);
}

}  // namespace
