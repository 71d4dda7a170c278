// Text: lines broken at spaces (and anywhere inside Han and kana), laid out from the glyph
// cache's advances and drawn as glyph quads; the same layout measures a text for the layout checks.
// A text's layout is kept while it is drawn (TextLayoutCache), and only the lines and glyphs that
// reach into its box are drawn: a long text costs its visible part, not its length, every frame.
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
    drawTextRun(&t, t.text, toScreen(canvasRect), px, style, static_cast<int>(t.alignment), t.lineSpacing, color, caret);
}

void GlRenderer::layoutLines(TextLayout& l, const std::string& text, int pixelSize, int style, float maxWidth) {
    ++textLayouts_.layoutsMade;
    l.text = text;
    l.pixelSize = pixelSize;
    l.style = style;
    l.maxWidth = maxWidth;
    l.fonts = glyphs_->fontSet();
    l.complete = true;
    std::vector<char32_t>& codePoints_ = l.codePoints;
    std::vector<int>& advances_ = l.advances;
    auto& lines_ = l.lines;
    auto& lineWidths_ = l.lineWidths;
    GlyphCache::decodeUtf8(text, codePoints_);

    advances_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t cp = codePoints_[i];
        const GlyphCache::Glyph* g = cp == U'\n' ? nullptr : glyphs_->glyph(cp, pixelSize, style);
        advances_[i] = g ? g->advance : 0;
        if (!g && cp != U'\n') l.complete = false;  // the atlas is full for this frame: measured again later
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
    l.brokeWord = brokeWord;
}

GlRenderer::TextExtent GlRenderer::measureText(const std::string& text, int pixelSize, int style, float lineSpacing,
                                               float maxWidth) {
    TextExtent e;
    if (!glyphs_->ok() || pixelSize <= 0) return e;
    layoutLines(measured_, text, pixelSize, style, maxWidth);
    e.brokeWord = measured_.brokeWord;
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));
    e.lines = static_cast<int>(measured_.lines.size());
    e.height = lineH * e.lines;
    for (int w : measured_.lineWidths) e.widest = std::max(e.widest, w);
    return e;
}

void GlRenderer::drawTextRun(const void* owner, const std::string& text, const Rect& box, int pixelSize, int style,
                             int alignment, float lineSpacing, Color color, FieldCaret* caret) {
    if (!glyphs_->ok()) return;
    if (color.a <= 0.002f && !caret) return;
    TextLayout& layout = textLayouts_.slot(owner, glyphs_->frame());
    if (!layout.holds(text, pixelSize, style, box.width, glyphs_->fontSet()))
        layoutLines(layout, text, pixelSize, style, box.width);
    const GlyphCache::LineMetrics lm = glyphs_->metrics(pixelSize, style);
    const int lineH = std::max(1, static_cast<int>(std::lround(static_cast<float>(lm.height) * std::max(0.1f, lineSpacing))));

    const auto& lines = layout.lines;
    const int row = alignment / 3, col = alignment % 3;
    const float total = static_cast<float>(lineH) * static_cast<float>(lines.size());
    float top = box.y + box.height;  // upper
    if (row == 1) top = box.y + box.height * 0.5f + total * 0.5f;
    else if (row == 2) top = box.y + total;
    const float inset = std::floor((static_cast<float>(lineH) - static_cast<float>(lm.height)) * 0.5f);
    const float boxTop = box.y + box.height, boxRight = box.x + box.width;
    // The lines that reach into the box (or touch it): those wholly above or below it are not drawn.
    const auto lineTopOf = [&](size_t li) {
        return std::round(top - static_cast<float>(lineH) * static_cast<float>(li));
    };
    const auto aboveBox = [&](size_t li) { return lineTopOf(li) - static_cast<float>(lineH) > boxTop; };
    size_t first = 0, last = 0;
    if (!lines.empty()) {
        const float skipped = std::floor((top - boxTop) / static_cast<float>(lineH)) - 1;
        first = static_cast<size_t>(std::clamp(skipped, 0.0f, static_cast<float>(lines.size())));
        while (first < lines.size() && aboveBox(first)) ++first;
        while (first > 0 && !aboveBox(first - 1)) --first;
        last = first;
        while (last < lines.size() && lineTopOf(last) >= box.y) ++last;
    }
    // Where a line's pen starts: the box's left edge, or centred, or against its right edge, on a whole pixel.
    const auto lineStart = [&](size_t li) {
        const float w = static_cast<float>(layout.lineWidths[li]);
        float pen = box.x;
        if (col == 1) pen = box.x + (box.width - w) * 0.5f;
        else if (col == 2) pen = box.x + box.width - w;
        return std::round(pen);
    };
    GLuint tex = glyphs_->texture();
    for (size_t li = first; li < last; ++li) {
        const auto [a, b] = lines[li];
        float pen = lineStart(li);
        const float lineTop = lineTopOf(li);
        const float glyphTop = lineTop - inset;
        for (size_t k = a; k < b; ++k) {
            const int advance = layout.advances[k];
            // Glyphs wholly left or right of the box are skipped; their advance still moves the pen.
            if (pen + static_cast<float>(advance) < box.x - static_cast<float>(pixelSize) ||
                pen > boxRight + static_cast<float>(pixelSize)) {
                pen += static_cast<float>(advance);
                continue;
            }
            const GlyphCache::Glyph* g = glyphs_->glyph(layout.codePoints[k], pixelSize, style);
            if (!g) continue;
            if (g->width > 0 && color.a > 0.002f) {
                const float x0 = pen + static_cast<float>(g->offsetX);
                const float y1 = glyphTop - static_cast<float>(g->offsetY);
                pushQuad(x0, y1 - static_cast<float>(g->height), x0 + static_cast<float>(g->width), y1, g->u0, g->v0,
                         g->u1, g->v1, color, tex, false);
            }
            pen += static_cast<float>(g->advance);
        }
    }
    if (caret && !lines.empty()) {
        // After the last line's last character, wherever that line is.
        const size_t li = lines.size() - 1;
        const auto [a, b] = lines[li];
        float pen = lineStart(li);
        for (size_t k = a; k < b; ++k) pen += static_cast<float>(layout.advances[k]);
        const float lineTop = lineTopOf(li);
        caret->placed = true;
        caret->x = pen;
        caret->y = lineTop - static_cast<float>(lineH);
        caret->height = static_cast<float>(lineH);
        caret->color = {color.r, color.g, color.b, std::max(color.a, 0.8f)};
    }
}
