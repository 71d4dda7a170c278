// The UI pass: every root canvas by sorting order, its images, texts and controls as quads in
// one vertex buffer, drawn over the 3D picture.
#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlRendererParts.h"
#include "engine/ui/Ui.h"

namespace {
// Rebuilds the whole UI as a list of coloured quads every frame and draws it in one go at the end.
// renderUi sorts the canvases and walks each one twice: prepareCanvas first notes the tints and
// slider positions, then drawUiObject turns components into quads in paint order. Positions are in
// canvas units until toScreen applies the scale and bars of the canvas being drawn, so those two
// fields must be set before anything is pushed. Quads gather in uiVerts_ and uiBatches_, and
// flushUi sends them to the final framebuffer.
bool usable(const Component& c) { return c.enabled() && !c.engineState().destroyed; }

template <class T> const T* firstUsable(const GameObject& g) {
    // Goes on past a disabled or destroyed match, so a later enabled component of the same type is
    // still found.
    for (auto& c : g.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && usable(*t)) return t;
    return nullptr;
}
}  // namespace

Color tintedColor(Color c, const Selectable& s) {
    const Color tint = s.currentTint();
    const Color& normal = s.normalColor;
    auto same = [](float a, float b) { return std::fabs(a - b) <= 2.0f / 255.0f; };
    // A graphic already in the normal colour takes the tint itself; multiplying would apply that
    // colour twice, turning 0.5 with a 0.5 tint into 0.25. The tolerance is two 8-bit steps.
    if (same(c.r, normal.r) && same(c.g, normal.g) && same(c.b, normal.b) && same(c.a, normal.a)) return tint;
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

Rect GlRenderer::toScreen(const Rect& r) const {
    // No vertical flip: y grows upwards on both sides. With scale 2 and bars of 100 pixels, canvas
    // x 10 lands at 120.
    return {r.x * canvasScale_ + canvasBars_.x, r.y * canvasScale_ + canvasBars_.y, r.width * canvasScale_,
            r.height * canvasScale_};
}

void GlRenderer::pushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
                          GLuint texture, bool rgba, const std::array<float, 4>& fill) {
    // Only neighbouring quads share a batch, because draw order decides what covers what. Textures
    // A, B, A therefore make three batches, and merging the two A batches would change the
    // overlap.
    if (uiBatches_.empty() || uiBatches_.back().texture != texture || uiBatches_.back().rgba != rgba)
        uiBatches_.push_back({texture, rgba, static_cast<GLsizei>(uiVerts_.size()), 0});
    const auto [fx, fy, fa, fs] = fill;
    // y0 is the bottom edge but v0 is the top of the picture, so the lower corners take v1. The
    // 0..1 pair after the colour is the place within the quad, whatever part of the texture it
    // shows; the radial fill centre uses the same space.
    const UiVertex bl{x0, y0, u0, v1, c.r, c.g, c.b, c.a, 0, 0, fx, fy, fa, fs};
    const UiVertex br{x1, y0, u1, v1, c.r, c.g, c.b, c.a, 1, 0, fx, fy, fa, fs};
    const UiVertex tr{x1, y1, u1, v0, c.r, c.g, c.b, c.a, 1, 1, fx, fy, fa, fs};
    const UiVertex tl{x0, y1, u0, v0, c.r, c.g, c.b, c.a, 0, 1, fx, fy, fa, fs};
    uiVerts_.insert(uiVerts_.end(), {bl, br, tr, bl, tr, tl});
    uiBatches_.back().count += 6;
    ++stats_.uiQuads;
}

void GlRenderer::pushSolid(const Rect& s, Color c) {
    if (c.a <= 0.002f || s.width <= 0 || s.height <= 0) return;
    float u = 0, v = 0;
    // Borrows one texel of the glyph texture, so plain boxes and the text around them can stay in
    // one batch.
    glyphs_->solidTexel(u, v);
    pushQuad(s.x, s.y, s.x + s.width, s.y + s.height, u, v, u, v, c, glyphs_->texture(), false);
}

const GlRenderer::SpriteTexture* GlRenderer::spriteTexture(const std::string& imagePath) {
    // Keyed by the path as the sprite names it: no string is built for a picture already loaded.
    auto it = sprites_.find(imagePath);
    if (it != sprites_.end()) return it->second.texture ? &it->second : nullptr;
    const std::string full = assetRoot_.empty() ? imagePath : assetRoot_ + "/" + imagePath;
    SpriteTexture tex;
    int w = 0, h = 0, n = 0;
    // The 4 forces RGBA output whatever the file holds, which matches the upload format below.
    unsigned char* pixels = stbi_load(full.c_str(), &w, &h, &n, 4);
    if (!pixels) {
        Log::warning(fmt::format("Sprite picture '{}' could not be read ({}); the image shows its colour only",
                                 imagePath, stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    } else {
        glGenTextures(1, &tex.texture);
        glBindTexture(GL_TEXTURE_2D, tex.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        tex.width = w;
        tex.height = h;
        stbi_image_free(pixels);
    }
    // A failed load is stored too, with texture 0, so the file is tried and warned about once and
    // later calls return null straight away.
    auto& slot = sprites_[imagePath];
    slot = tex;
    return slot.texture ? &slot : nullptr;
}

Color GlRenderer::graphicColor(const Graphic& g) const {
    // The first entry wins when several selectables share a graphic, which means the one
    // prepareCanvas met first.
    for (const auto& [graphic, selectable] : tintOf_)
        if (graphic == &g) {
            Color c = tintedColor(g.color, *selectable);
            c.a *= CanvasGroup::effectiveAlpha(g.gameObject());
            return c;
        }
    return g.drawnColor();
}

void GlRenderer::collectCanvases() {
    // The scene walk noted the outermost objects with a canvas; a disabled canvas draws nothing below it.
    for (const GameObject* g : gather_.canvasObjects)
        if (const Canvas* c = firstUsable<Canvas>(*g)) canvases_.push_back({c, g, static_cast<int>(canvases_.size())});
}

// Has to finish for the whole canvas before drawing starts, since a selectable may tint or move a
// graphic that is drawn earlier than itself.
void GlRenderer::prepareCanvas(const GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    for (const auto& comp : g.components()) {
        if (!usable(*comp)) continue;
        const auto* s = dynamic_cast<const Selectable*>(comp.get());
        if (!s) continue;
        if (const Graphic* gr = s->graphic()) tintOf_.emplace_back(gr, s);
        // A control taller than it is wide runs vertically; a square one counts as horizontal.
        auto vertical = [&] {
            const Rect r = uiCanvasRect(g);
            return r.height > r.width;
        };
        if (const auto* slider = dynamic_cast<const Slider*>(s)) {
            const int axis = vertical() ? 1 : 0;
            const float v = slider->normalizedValue();
            // The fill spans 0 to the value, while the handle gets the same anchor at both ends,
            // so its length comes from sizeDelta alone.
            if (const RectTransform* f = slider->fillRect.get()) sliderParts_.push_back({f, {axis, 0.0f, v}});
            if (const RectTransform* h = slider->handleRect.get()) sliderParts_.push_back({h, {axis, v, v}});
        } else if (const auto* bar = dynamic_cast<const Scrollbar*>(s)) {
            const int axis = vertical() ? 1 : 0;
            const float size = Mathf::Clamp01(bar->size);
            // The handle travels only over the space it leaves free: size 0.25 at value 1 gives
            // 0.75 to 1, and at value 0.5 gives 0.375 to 0.625.
            const float lo = bar->value() * (1.0f - size);
            if (const RectTransform* h = bar->handleRect.get()) sliderParts_.push_back({h, {axis, lo, lo + size}});
        }
    }
    for (const auto& child : g.children()) prepareCanvas(*child);
}

void GlRenderer::renderUi(World& world, int width, int height) {
    // Cleared before the glyph check, so an early return leaves no dropdown rows or lists from the
    // previous frame.
    uiVerts_.clear();
    uiBatches_.clear();
    dropdownRows_.clear();
    dropdownLists_.clear();
    canvases_.clear();
    if (!glyphs_) return;
    glyphs_->beginFrame();
    textLayouts_.prune(glyphs_->frame());
    if (auto* loc = world.system<LocalizationSettings>())
        if (const Locale* l = loc->selectedLocale()) glyphs_->setLanguage(l->code);

    collectCanvases();
    // By sorting order, scene order among equals (insertion sort: few canvases).
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j].canvas->sortingOrder < canvases_[j - 1].canvas->sortingOrder; --j)
            std::swap(canvases_[j], canvases_[j - 1]);

    screenSize_ = {static_cast<float>(width), static_cast<float>(height)};
    const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - startTime_).count();
    // The caret shows for the first half of every second, or all the time when blinking is off.
    const bool caretOn = !caretBlinks_ || std::fmod(elapsed, 1.0f) < 0.5f;
    for (const CanvasDraw& cd : canvases_) {
        canvasScale_ = cd.canvas->scaleFactor(screenSize_);
        if (canvasScale_ <= 0) continue;
        // Centres the scaled reference area: a 1920x1200 screen with a 1920x1080 reference at
        // scale 1 gets bars of 0 and 60.
        canvasBars_ = (screenSize_ - cd.canvas->referenceResolution * canvasScale_) * 0.5f;
        // These lists belong to one canvas and are refilled by the two walks below.
        tintOf_.clear();
        sliderParts_.clear();
        openDropdowns_.clear();
        openDropdownRects_.clear();
        caret_ = {};
        prepareCanvas(*cd.object);
        drawUiObject(*cd.object, UiFrame{}, nullptr);
        if (caret_.placed && caretOn)
            pushSolid({caret_.x, caret_.y, std::max(1.0f, std::round(2.0f * canvasScale_)), caret_.height},
                      caret_.color);
        // Open lists come after everything else in their canvas, caret included, so they cover it;
        // a canvas sorted later can still cover them.
        for (size_t i = 0; i < openDropdowns_.size(); ++i) drawDropdownList(*openDropdowns_[i], openDropdownRects_[i]);
    }
    flushUi(width, height);
}

void GlRenderer::drawUiObject(const GameObject& g, const UiFrame& parentFrame, const Canvas* canvas) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return;
    UiFrame frame = parentFrame;
    const Canvas* own = firstUsable<Canvas>(g);
    // An object whose canvases are all unusable hides its whole subtree, even inside another
    // canvas.
    if (!own && g.getComponent<Canvas>()) return;
    // Only the outermost canvas sets the frame. A nested one is placed by its RectTransform like
    // any child, and an object with neither keeps its parent's frame.
    if (own && !canvas) {
        canvas = own;
        frame = own->frame();
    } else if (const RectTransform* rt = g.getComponent<RectTransform>()) {
        const SliderOverride* part = nullptr;
        for (const auto& [r, o] : sliderParts_)
            if (r == rt) part = &o;
        if (!part) {
            frame = rt->frameIn(parentFrame);
        } else {
            // A slider's fill and handle, and a scrollbar's handle, follow the value along the bar.
            const Rect& p = parentFrame.rect;
            // Works on copies, so the component keeps its own anchors; only the bar's axis is
            // replaced.
            Vec2 amin = rt->anchorMin, amax = rt->anchorMax;
            (part->axis == 0 ? amin.x : amin.y) = part->lo;
            (part->axis == 0 ? amax.x : amax.y) = part->hi;
            const Vec2 lo{p.x + p.width * amin.x, p.y + p.height * amin.y};
            const Vec2 hi{p.x + p.width * amax.x, p.y + p.height * amax.y};
            // For a parent 200 wide and a value of 0.25, a fill is 50 plus sizeDelta.x wide, and a
            // handle is sizeDelta.x wide around x 50.
            const Vec2 size{hi.x - lo.x + rt->sizeDelta.x, hi.y - lo.y + rt->sizeDelta.y};
            const Vec2 pivotAt{lo.x + (hi.x - lo.x) * rt->pivot.x + rt->anchoredPosition.x,
                               lo.y + (hi.y - lo.y) * rt->pivot.y + rt->anchoredPosition.y};
            frame.rect = {pivotAt.x - size.x * rt->pivot.x, pivotAt.y - size.y * rt->pivot.y, size.x, size.y};
            const Vec3 s = g.transform().localScale();
            frame.scale = {parentFrame.scale.x * s.x, parentFrame.scale.y * s.y};
            // Moves the offset so that scaling leaves the pivot in place: with a parent at scale 1
            // and offset 0, pivot 100 and scale 2 give offset -100, and 2 * 100 - 100 is 100
            // again.
            frame.offset = {parentFrame.offset.x + parentFrame.scale.x * (pivotAt.x - s.x * pivotAt.x),
                            parentFrame.offset.y + parentFrame.scale.y * (pivotAt.y - s.y * pivotAt.y)};
        }
    }
    if (canvas) {
        const Rect rect = frame.canvasRect();
        for (const auto& comp : g.components()) {
            if (!usable(*comp)) continue;
            if (const auto* img = dynamic_cast<const Image*>(comp.get())) {
                drawImage(*img, rect, graphicColor(*img));
            } else if (const auto* text = dynamic_cast<const Text*>(comp.get())) {
                // Empty text gets no backdrop, but drawText still runs: its layout has one empty
                // line, which is where the caret of an empty field goes.
                if (!text->text.empty()) {
                    Color backdrop = text->backdrop;
                    backdrop.a *= CanvasGroup::effectiveAlpha(g);
                    pushSolid(toScreen(rect), backdrop);
                }
                InputField* f = focused_.get();
                const bool withCaret = f && f->textComponent.get() == text;
                // fabs keeps the font size positive under a mirrored scale.
                drawText(*text, rect, std::fabs(frame.scale.y), graphicColor(*text), withCaret ? &caret_ : nullptr);
            } else if (const auto* dd = dynamic_cast<const Dropdown*>(comp.get()); dd && dd->isExpanded()) {
                openDropdowns_.push_back(dd);
                // Kept in step with openDropdowns_ by index, because the frame is gone once the
                // walk has moved on.
                openDropdownRects_.push_back(rect);
            }
        }
    }
    for (const auto& child : g.children()) drawUiObject(*child, frame, canvas);
}

void GlRenderer::drawImage(const Image& img, const Rect& canvasRect, Color color) {
    Rect s = toScreen(canvasRect);
    if (s.width <= 0 || s.height <= 0) return;
    GLuint texture = glyphs_->texture();
    bool rgba = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Without a picture all four corners use the same solid texel, so the image is a plain box and
    // the fill code can still change u and v harmlessly.
    glyphs_->solidTexel(u0, v0);
    u1 = u0;
    v1 = v0;
    if (const Sprite* sp = img.sprite.get()) {
        color = {color.r * sp->color.r, color.g * sp->color.g, color.b * sp->color.b, color.a * sp->color.a};
        if (!sp->image.empty())
            if (const SpriteTexture* st = spriteTexture(sp->image)) {
                texture = st->texture;
                rgba = true;
                u0 = v0 = 0;
                u1 = v1 = 1;
                if (img.preserveAspect && st->width > 0 && st->height > 0) {
                    const float aspect = static_cast<float>(st->width) / static_cast<float>(st->height);
                    // The box is wider than the picture, so the width shrinks: a square picture in
                    // a 200x100 box becomes 100 wide and moves right by 50.
                    if (s.width / s.height > aspect) {
                        const float w = s.height * aspect;
                        s.x += (s.width - w) * 0.5f;
                        s.width = w;
                    } else {
                        const float h = s.width / aspect;
                        s.y += (s.height - h) * 0.5f;
                        s.height = h;
                    }
                }
            }
    }
    // Tested after the sprite's colour is multiplied in, so a transparent sprite drops the quad as
    // well.
    if (color.a <= 0.002f) return;
    std::array<float, 4> fill{0, 0, 0, 0};
    if (img.type == Image::Type::Filled) {
        const float a = img.fillAmount();
        if (a <= 0.0f) return;
        const int origin = img.fillOrigin;
        switch (img.fillMethod) {
            case Image::FillMethod::Horizontal:
                if (origin == 1) {
                    // Uses the full width, so it must come before the width is scaled. With a
                    // width of 200 and an amount of 0.25, x moves by 150 and u starts at 0.75.
                    s.x += s.width * (1 - a);
                    u0 = u1 - (u1 - u0) * a;
                } else {
                    u1 = u0 + (u1 - u0) * a;
                }
                s.width *= a;
                break;
            case Image::FillMethod::Vertical:
                if (origin == 1) {
                    s.y += s.height * (1 - a);
                    v1 = v0 + (v1 - v0) * a;  // the top part of the picture stays
                } else {
                    v0 = v1 - (v1 - v0) * a;
                }
                s.height *= a;
                break;
            case Image::FillMethod::Radial90:
            case Image::FillMethod::Radial180:
            case Image::FillMethod::Radial360: {
                constexpr float P = Mathf::PI;
                const bool cw = img.fillClockwise;
                // Brings any origin into 0..3, negatives included: -1 becomes 3.
                const int o = ((origin % 4) + 4) % 4;
                float cx = 0.5f, cy = 0.5f, start = 0, sweep = 2 * P;
                if (img.fillMethod == Image::FillMethod::Radial360) {
                    // Angles are in radians from the right, counterclockwise positive.
                    static constexpr float starts[4] = {-0.5f * P, 0.0f, 0.5f * P, P};  // bottom, right, top, left
                    start = starts[o];
                } else if (img.fillMethod == Image::FillMethod::Radial180) {
                    sweep = P;
                    // The centre sits on the middle of an edge: bottom, left, top, right. Left and
                    // right swap places compared with the full circle's order.
                    static constexpr float centres[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
                    static constexpr float cwStart[4] = {P, 0.5f * P, 0.0f, -0.5f * P};
                    static constexpr float ccwStart[4] = {0.0f, -0.5f * P, P, 0.5f * P};
                    cx = centres[o][0];
                    cy = centres[o][1];
                    start = cw ? cwStart[o] : ccwStart[o];
                } else {
                    sweep = 0.5f * P;
                    // Here the centre is a corner, clockwise from the bottom left, and the quarter
                    // turn always sweeps into the quad.
                    static constexpr float centres[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                    static constexpr float cwStart[4] = {0.5f * P, 0.0f, -0.5f * P, P};
                    static constexpr float ccwStart[4] = {0.0f, -0.5f * P, P, 0.5f * P};
                    cx = centres[o][0];
                    cy = centres[o][1];
                    start = cw ? cwStart[o] : ccwStart[o];
                }
                // The sign carries the direction. A clockwise half circle from the bottom at
                // amount 0.5 starts at PI and sweeps -PI/2, ending straight up. The quad itself
                // keeps its full size.
                fill = {cx, cy, start, (cw ? -1.0f : 1.0f) * sweep * a};
                break;
            }
        }
    }
    pushQuad(s.x, s.y, s.x + s.width, s.y + s.height, u0, v0, u1, v1, color, texture, rgba, fill);
}

void GlRenderer::drawDropdownList(const Dropdown& d, const Rect& rect) {
    const size_t n = d.options.size();
    if (n == 0) return;
    const float alpha = CanvasGroup::effectiveAlpha(d.gameObject());
    // A dropdown with almost no height still gets usable rows.
    const float rowH = rect.height > 1 ? rect.height : 40.0f;
    const float listH = rowH * static_cast<float>(n);
    const Canvas* canvas = d.gameObject().getComponentInParent<Canvas>();
    const float canvasH = canvas ? canvas->referenceResolution.y : kDefaultReferenceResolution.y;
    // Below the dropdown, or above it when there is no room below.
    float bottom = rect.y - listH;
    // Rect y 50, height 30 and four options need 120, so the bottom would be -70; the list then
    // starts at 80 if the canvas reaches 200. When neither side has room it stays below.
    if (bottom < 0 && rect.y + rect.height + listH <= canvasH) bottom = rect.y + rect.height;
    const Rect list{rect.x, bottom, rect.width, listH};
    const Rect screenList = toScreen(list);
    // Opaque, so that nothing under the open list shows through it.
    Color panel = Color::FromBytes(30, 34, 44);
    panel.a *= alpha;
    pushSolid(screenList, panel);
    Color highlight = Color::FromBytes(60, 130, 230);
    highlight.a *= alpha;
    const Text* caption = d.captionText.get();
    const int fontSize = caption ? caption->fontSize : 24;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale_)));
    for (size_t i = 0; i < n; ++i) {
        // Row 0 is the top one, since y grows upwards.
        const Rect row{list.x, list.y + list.height - rowH * static_cast<float>(i + 1), list.width, rowH};
        const Rect srow = toScreen(row);
        if (static_cast<int>(i) == d.value()) pushSolid(srow, highlight);
        float textX = row.x + 10;
        const auto& opt = d.options[i];
        if (const Sprite* sp = opt.image.get()) {
            const float side = std::max(0.0f, rowH - 8);
            const Rect icon{row.x + 6, row.y + 4, side, side};
            Color c = sp->color;
            c.a *= alpha;
            // An icon without a loaded picture falls back to a box in the sprite's colour.
            const SpriteTexture* st = sp->image.empty() ? nullptr : spriteTexture(sp->image);
            const Rect si = toScreen(icon);
            if (st) pushQuad(si.x, si.y, si.x + si.width, si.y + si.height, 0, 0, 1, 1, c, st->texture, true);
            else pushSolid(si, c);
            textX = icon.x + icon.width + 8;
        }
        const Rect textRect{textX, row.y, row.x + row.width - textX - 6, row.height};
        // The option's address is the key for its kept layout; if another text turns up at that
        // address, the comparison of texts forces a new layout.
        drawTextRun(&opt, opt.text, toScreen(textRect), px, 0, static_cast<int>(TextAnchor::MiddleLeft), 1.0f,
                    {1, 1, 1, alpha}, nullptr);
        // Stored in screen pixels, in the order drawn, so where lists overlap the later entries
        // are on top.
        dropdownRows_.push_back({const_cast<Dropdown*>(&d), static_cast<int>(i), srow});
    }
    dropdownLists_.push_back(screenList);
}

void GlRenderer::flushUi(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // The framebuffer, viewport and scissor state are set even when there is nothing to draw.
    if (uiVerts_.empty()) return;
    streamVertices(uiVao_, uiVbo_, uiCapacity_, uiVerts_.data(), uiVerts_.size() * sizeof(UiVertex));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while the target's own alpha is left as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(uiProg_.id);
    glUniform2f(uiProg_.loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uiProg_.loc("uTex"), 0);
    const GLint rgbaLoc = uiProg_.loc("uRgba");
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches_) {
        if (b.count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(rgbaLoc, b.rgba ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    // Depth testing and culling stay off here, so a pass that needs them has to enable them
    // itself.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}
