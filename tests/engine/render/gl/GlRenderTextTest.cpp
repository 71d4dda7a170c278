// Texts keep their layout from frame to frame and draw only what reaches into
// their box: a very long text (a damaged driver asset's story) costs its visible
// part, not its length, and looks as before.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/ui/Ui.h"
#include "tests/engine/render/gl/GlTestSupport.h"

using namespace gltest;

namespace {

// One text in a 400 x 200 box at the canvas centre (window 220..420 x 130..230 at the test size).
std::string label(const std::string& text, const char* alignment = "UpperLeft") {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Label",
        "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [400, 200]},)" +
           fmt::format(R"({{"type": "Text", "text": {}, "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "{}"}}]}}]}}]}})",
                       nlohmann::json(text).dump(), alignment);
}

std::string words(size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += "road night taxi 길 夜 ";
    return s;
}

class GlRenderText : public RenderTest {
protected:
    Text& text() { return *obj("Canvas/Label")->getComponent<Text>(); }
    // Lit pixels outside the box (a few pixels of slack for the edge lines' glyphs).
    static long litOutside(const Picture& p, int slack) {
        long n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y).r >= 128 && (x < 220 - slack || x > 420 + slack || y < 130 - slack || y > 230 + slack))
                    ++n;
        return n;
    }
};

TEST_F(GlRenderText, ALongTextDrawsOnlyTheGlyphsOfItsBox) {
    struct Case {
        size_t bytes;
        const char* alignment;
    };
    for (const Case c : {Case{200000, "UpperLeft"}, Case{200000, "MiddleCenter"}, Case{200000, "LowerRight"}}) {
        SCOPED_TRACE(c.alignment);
        Scene& s = load(label(words(c.bytes), c.alignment));
        const Picture p = draw();
        // The box holds about 4 lines of 12 glyphs at this size; the text has 200,000 bytes.
        EXPECT_GT(renderer->stats().uiQuads, 10);
        EXPECT_LT(renderer->stats().uiQuads, 200);
        EXPECT_EQ(litOutside(p, 24), 0);
        tw->world.destroyScene(s);
    }
}

TEST_F(GlRenderText, ATextIsLaidOutWhenItChangesAndLooksTheSameFromItsKeptLayout) {
    load(label("one two three four five six seven eight"));
    const Picture first = draw();
    const int made = renderer->textLayouts().layoutsMade;
    const Picture again = draw(3);
    EXPECT_EQ(renderer->textLayouts().layoutsMade, made) << "laid out again though nothing changed";
    EXPECT_EQ(again.rgba, first.rgba);

    text().text = "a new text";
    const Picture changed = draw();
    EXPECT_EQ(renderer->textLayouts().layoutsMade, made + 1);
    EXPECT_NE(changed.rgba, first.rgba);
    text().fontSize = 30;
    draw();
    EXPECT_EQ(renderer->textLayouts().layoutsMade, made + 2) << "a new size is laid out again";
    text().text = "one two three four five six seven eight";
    text().fontSize = 40;
    EXPECT_EQ(draw().rgba, first.rgba);

    // A text that is no longer drawn gives up its layout.
    obj("Canvas/Label")->setActive(false);
    draw(1);
    draw(1);
    draw(1);
    draw(1);
    EXPECT_EQ(renderer->textLayouts().size(), 0u);
}

}  // namespace
