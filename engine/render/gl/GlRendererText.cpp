// Text: lines broken at spaces (and anywhere inside Han and kana), laid out from the glyph
// cache's advances and drawn as glyph quads; the same layout measures a text for the layout checks.
#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Ui.h"

namespace {
bool isCjkBreakable(char32_t cp) {
    // Han, kana and CJK punctuation break anywhere; Hangul breaks at spaces like Latin.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}
}  // namespace

void GlRenderer::drawText(const Text& t, const Rect& canvasRect, float frameScale, Color color, FieldCaret* caret) {
    const int px = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * canvasScale_ * frameScale));
    if (px <= 0) return;
    int style = 0;
    if (t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic) style |= GlyphCache::kBold;
    if (t.fontStyle == FontStyle::Italic || t.fontStyle == FontStyle::BoldAndItalic) style |= GlyphCache::kItalic;
    drawTextRun(t.text, toScreen(canvasRect), px, style, static_cast<int>(t.alignment), t.lineSpacing, color, caret);
}

bool GlRenderer::layoutLines(const std::string& text, int pixelSize, int style, float maxWidth) {
    GlyphCache::decodeUtf8(text, codePoints_);

    advances_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t cp = codePoints_[i];
        const GlyphCache::Glyph* g = cp == U'\n' ? nullptr : glyphs_->glyph(cp, pixelSize, style);
        advances_[i] = g ? g->advance : 0;
    }
    // Lines: explicit newlines, then word wrap at spaces (anywhere in CJK runs).
    bool brokeWord = false;
    lines_.clear();
    lineWidths_.clear();
    const float maxW = maxWidth + 0.5f;
    auto widthOf = [&](size_t a, size_t b) {
        while (b > a && codePoints_[b - 1] == U' ') --b;
        int w = 0;
        for (size_t k = a; k < b; ++k) w += advances_[k];
        return w;
    };
    auto pushLine = [&](size_t a, size_t b) {
        lines_.emplace_back(a, b);
        lineWidths_.push_back(widthOf(a, b));
    };
    size_t start = 0, breakEnd = 0, breakNext = 0;
    bool canBreak = false;
    int x = 0;
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t cp = codePoints_[i];
        if (cp == U'\n') {
            pushLine(start, i);
            start = i + 1;
            x = 0;
            canBreak = false;
            continue;
        }
        const int adv = advances_[i];
        if (static_cast<float>(x + adv) > maxW && i > start && cp != U' ') {
            if (canBreak && breakNext > start) {
                pushLine(start, breakEnd);
                start = breakNext;
            } else {
                pushLine(start, i);
                start = i;
                brokeWord = true;
            }
            canBreak = false;
            x = 0;
            for (size_t k = start; k < i; ++k) x += advances_[k];
        }
        x += adv;
        if (cp == U' ') {
            canBreak = true;
            breakEnd = i;
            breakNext = i + 1;
        } else if (isCjkBreakable(cp)) {
            canBreak = true;
            breakEnd = breakNext = i + 1;
        }
    }
    pushLine(start, codePoints_.size());
    return brokeWord;
}

GlRenderer::TextExtent GlRenderer::measureText(const std::string& text, int pixelSize, int style, float lineSpacing,
                                               float maxWidth) {
    TextExtent e;
    if (!glyphs_->ok() || pixelSize <= 0) return e;
    e.brokeWord = layoutLines(text, pixelSize, style, maxWidth);
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));
    e.lines = static_cast<int>(lines_.size());
    e.height = lineH * e.lines;
    for (int w : lineWidths_) e.widest = std::max(e.widest, w);
    return e;
}

void GlRenderer::drawTextRun(const std::string& text, const Rect& box, int pixelSize, int style, int alignment,
                             float lineSpacing, Color color, FieldCaret* caret) {
    if (!glyphs_->ok()) return;
    if (color.a <= 0.002f && !caret) return;
    layoutLines(text, pixelSize, style, box.width);
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));

    const int row = alignment / 3, col = alignment % 3;
    const float total = static_cast<float>(lineH) * static_cast<float>(lines_.size());
    float top = box.y + box.height;  // upper
    if (row == 1) top = box.y + box.height * 0.5f + total * 0.5f;
    else if (row == 2) top = box.y + total;
    const float inset = std::floor((static_cast<float>(lineH) - static_cast<float>(lm.height)) * 0.5f);
    GLuint tex = glyphs_->texture();
    for (size_t li = 0; li < lines_.size(); ++li) {
        const auto [a, b] = lines_[li];
        const float w = static_cast<float>(lineWidths_[li]);
        float pen = box.x;
        if (col == 1) pen = box.x + (box.width - w) * 0.5f;
        else if (col == 2) pen = box.x + box.width - w;
        pen = std::round(pen);
        const float lineTop = std::round(top - static_cast<float>(lineH) * static_cast<float>(li));
        const float glyphTop = lineTop - inset;
        for (size_t k = a; k < b; ++k) {
            const GlyphCache::Glyph* g = glyphs_->glyph(codePoints_[k], pixelSize, style);
            if (!g) continue;
            if (g->width > 0 && color.a > 0.002f) {
                const float x0 = pen + static_cast<float>(g->offsetX);
                const float y1 = glyphTop - static_cast<float>(g->offsetY);
                pushQuad(x0, y1 - static_cast<float>(g->height), x0 + static_cast<float>(g->width), y1, g->u0, g->v0,
                         g->u1, g->v1, color, tex, false);
            }
            pen += static_cast<float>(g->advance);
        }
        if (caret && li + 1 == lines_.size()) {
            caret->placed = true;
            caret->x = pen;
            caret->y = lineTop - static_cast<float>(lineH);
            caret->height = static_cast<float>(lineH);
            caret->color = {color.r, color.g, color.b, std::max(color.a, 0.8f)};
        }
    }
}
