// The layout of every screen of the real main scene in each of the seven
// languages: no two shown controls overlap unless one holds the other (controls
// under a modal veil are out of reach and are checked only among themselves),
// and every shown text fits its box at its font size, measured with the fonts
// the window draws with. Needs a display: ctest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/Code/game/ScreenWalk.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace {

// An object that covers the whole screen with a picture that takes the pointer: nothing under it can be pressed.
bool CoversTheScreen(const GameObject& g) {
    const Image* img = g.getComponent<Image>();
    if (!img || !img->enabled() || !img->raycastTarget || !g.getComponent<RectTransform>()) return false;
    const Rect r = uiCanvasRect(g);
    return r.width >= 1280 && r.height >= 720;
}

// The nearest object at or above g that starts a modal layer (it holds a "Veil" or covers the
// screen itself), or its root.
const GameObject* LayerOf(const GameObject& g) {
    const GameObject* top = &g;
    for (const GameObject* p = &g; p; p = p->parent()) {
        top = p;
        if (p != &g && CoversTheScreen(*p)) return p;
        for (const auto& child : p->children())
            if (child->name == "Veil" && child->activeSelf()) return p;
    }
    return top;
}

bool Holds(const GameObject& outer, const GameObject& inner) {
    for (const GameObject* p = inner.parent(); p; p = p->parent())
        if (p == &outer) return true;
    return false;
}

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

struct Control {
    const GameObject* object;
    Rect rect;
};

std::vector<Control> ShownControls(World& world) {
    std::set<const GameObject*> seen;
    std::vector<Control> out;
    auto add = [&](const Component& c) {
        const GameObject& g = c.gameObject();
        if (!c.enabled() || !g.activeInHierarchy() || !g.getComponent<RectTransform>()) return;
        if (seen.insert(&g).second) out.push_back({&g, uiCanvasRect(g)});
    };
    for (Selectable* s : world.findObjectsOfType<Selectable>()) add(*s);
    for (EventTrigger* e : world.findObjectsOfType<EventTrigger>()) add(*e);
    return out;
}

class GlScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        Window::Settings s;
        s.width = 1280;
        s.height = 720;
        s.hidden = true;
        window = Window::open(s, error);
        if (!window) GTEST_SKIP() << "no display for the window tests: " << error;
        gltest::keepVideoLoaded();
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->ok()) << renderer->error();
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    void CheckScreen(World& world, const std::string& where) {
        const std::vector<Control> controls = ShownControls(world);
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Control& a = controls[i];
                const Control& b = controls[j];
                if (LayerOf(*a.object) != LayerOf(*b.object)) continue;
                if (Holds(*a.object, *b.object) || Holds(*b.object, *a.object)) continue;
                const float area = OverlapArea(a.rect, b.rect);
                if (area > 1.0f)
                    report(where, a.object->path() + " overlaps " + b.object->path() + " by " +
                                      std::to_string(static_cast<int>(area)) + " square units");
            }
        for (Text* t : world.findObjectsOfType<Text>()) {
            if (t->text.empty() || !t->enabled() || !t->gameObject().getComponent<RectTransform>()) continue;
            const Rect box = uiCanvasRect(t->gameObject());
            int style = 0;
            if (t->fontStyle == FontStyle::Bold || t->fontStyle == FontStyle::BoldAndItalic) style |= GlyphCache::kBold;
            const GlRenderer::TextExtent e = renderer->measureText(t->text, t->fontSize, style, t->lineSpacing, box.width);
            // The lines above the last take their full line height; the last needs its em box
            // (the fonts' line height adds room for accents that the box need not hold).
            const float needed = e.lines > 0 ? static_cast<float>(e.height) * static_cast<float>(e.lines - 1) /
                                                       static_cast<float>(e.lines) + static_cast<float>(t->fontSize)
                                             : 0.0f;
            if (e.brokeWord || e.widest > box.width + 0.5f || needed > box.height + 0.5f)
                report(where, "\"" + t->text + "\" (" + t->gameObject().path() + ", size " +
                                std::to_string(t->fontSize) + ") needs " + std::to_string(e.widest) + " x " +
                                std::to_string(static_cast<int>(needed)) + " in a " + std::to_string(static_cast<int>(box.width)) +
                                " x " + std::to_string(static_cast<int>(box.height)) + " box" +
                                (e.brokeWord ? ", a word cut inside" : ""));
        }
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    // One line per fault, with the first screen it was seen on.
    void report(const std::string& where, const std::string& fault) { reported.emplace(fault, where); }
    std::map<std::string, std::string> reported;
};

}  // namespace

TEST_F(GlScreenLayout, ControlsNeverOverlapAndTextsFitInEveryLanguage) {
    for (const char* locale : {"en-US", "ko-KR", "ja-JP", "ru-RU", "zh-CN", "de-DE", "fr-FR"}) {
        renderer->glyphs().setLanguage(locale);
        RealGame game(locale);
        screenwalk::Walk(game, [&](const std::string& screen) { CheckScreen(game.world, std::string(locale) + " " + screen); });
    }
    for (const auto& [fault, where] : reported) ADD_FAILURE() << where << ": " << fault;
}
