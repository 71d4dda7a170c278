/*
 * Turns code points into rectangles of one shared coverage texture, rasterizing each on first
 * request and answering later ones from a hash map. A request goes through glyph(), which has
 * pick() choose and configure a font, trims the rendered bitmap to its ink, and has place() find
 * room before the upload. Running out of room sets a flag that refuses new glyphs until
 * beginFrame() empties the atlas, so coordinates handed out earlier in a frame stay valid. A
 * language change reopens the fonts and empties the atlas at once.
 */
#include "engine/render/gl/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {
constexpr const char* kNotoRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Faces inside the Noto Sans CJK collection.
constexpr int kFaceJapanese = 0, kFaceKorean = 1, kFaceSimplified = 2, kFaceTraditional = 3;
constexpr int kOpenSize = 24;
constexpr int kSolidBlock = 4;

}  // namespace

// Needs a current OpenGL context. If SDL_ttf does not start, fonts_ stays empty, so ok() is false
// and glyph() returns null.
GlyphCache::GlyphCache() {
    if (TTF_Init() != 0) {
        error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    openFaces(kFaceKorean);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete, so a plain linear filter is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glyphs_.reserve(2048);
    // Must follow the texture's creation, because it uploads the solid block into it.
    resetAtlas();
}

GlyphCache::~GlyphCache() {
    if (texture_) glDeleteTextures(1, &texture_);
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit().
    closeFaces();
    if (ttfStarted_) TTF_Quit();
}

void GlyphCache::closeFaces() {
    for (auto& f : fonts_)
        for (FontSlot* slot : {&f.regular, &f.bold})
            if (slot->font) TTF_CloseFont(slot->font);
    fonts_.clear();
}

// Replaces the fonts but leaves cached glyphs and metrics alone; the caller follows with
// resetAtlas(), or entries of the old fonts would keep being served.
void GlyphCache::openFaces(int cjkIndex) {
    ++fontSet_;
    closeFaces();
    cjkIndex_ = cjkIndex;
    auto open = [](const char* path, long index) {
        // The slot records the size the font was opened at, so sized() can skip the call when that
        // very size is asked for first.
        return FontSlot{TTF_OpenFontIndex(path, kOpenSize, index), kOpenSize, 0};
    };
    Face noto{open(kNotoRegular, cjkIndex), open(kNotoBold, cjkIndex)};
    Face dejavu{open(kDejaVuRegular, 0), open(kDejaVuBold, 0)};
    if (!noto.regular.font && !dejavu.regular.font) {
        error_ = std::string("no UI font could be opened (") + kNotoRegular + ", " + kDejaVuRegular + ")";
        Log::error("Text cannot be drawn: " + error_);
        return;
    }
    if (!noto.regular.font)
        Log::warning(std::string("The CJK font is missing (") + kNotoRegular + "); text falls back to DejaVu Sans");
    // A face enters the list only with a working regular font. pick() relies on this when it falls
    // back to fonts_[0].regular, and the order here is its search order.
    if (noto.regular.font) fonts_.push_back(noto);
    if (dejavu.regular.font) fonts_.push_back(dejavu);
}

// Pointers from glyph() and atlas coordinates obtained before a change of face are invalid
// afterwards.
void GlyphCache::setLanguage(std::string_view code) {
    int face = kFaceKorean;
    // "ja-JP" matches by its first two letters. The traditional codes are compared before the
    // general "zh" prefix, which would otherwise claim them.
    if (code.substr(0, 2) == "ja") face = kFaceJapanese;
    else if (code == "zh-Hant" || code == "zh-TW" || code == "zh-HK") face = kFaceTraditional;
    else if (code.substr(0, 2) == "zh") face = kFaceSimplified;
    if (face == cjkIndex_) return;
    openFaces(face);
    resetAtlas();
}

// Forgets the cached entries and restarts packing; every Glyph pointer handed out before becomes
// dangling.
void GlyphCache::resetAtlas() {
    glyphs_.clear();
    metrics_.clear();
    full_ = false;
    // A solid block in the corner for shapes drawn with this texture.
    std::vector<std::uint8_t> solid(kSolidBlock * kSolidBlock, 255);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSolidBlock, kSolidBlock, GL_RED, GL_UNSIGNED_BYTE, solid.data());
    // The block's centre, 2 / 2048, lies where four of its texels meet, so linear filtering there
    // blends only covered texels.
    solidU_ = solidV_ = (kSolidBlock * 0.5f) / kAtlasSize;
    shelfX_ = kSolidBlock + 1;
    shelfY_ = 0;
    shelfH_ = kSolidBlock;
}

// Call between frames, once nothing still to be drawn uses the old coordinates, as the reset lets
// new glyphs overwrite them.
void GlyphCache::beginFrame() {
    ++frame_;
    if (full_) resetAtlas();
}

// Packs in rows ("shelves"), left to right, with a row as tall as its tallest glyph and one texel
// between neighbours. After a reset, a 10 x 12 glyph lands at (5, 0) and moves shelfX_ to 16; if
// the row then ends with 12 as its greatest height, the next starts at y = 13. False means no
// room; earlier rows are not searched for gaps.
bool GlyphCache::place(int w, int h, int& x, int& y) {
    if (w + 1 > kAtlasSize || h + 1 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The font object is shared by all requests for its slot, so the result keeps this size and style
// only until the next call on the same slot.
TTF_Font* GlyphCache::sized(FontSlot& slot, int pixelSize, int style) {
    if (slot.size != pixelSize) {
        TTF_SetFontSize(slot.font, pixelSize);
        slot.size = pixelSize;
    }
    if (slot.style != style) {
        TTF_SetFontStyle(slot.font, style);
        slot.style = style;
    }
    return slot.font;
}

// Needs a non-empty fonts_, which callers establish through ok(). With a bold font present, that
// font alone decides whether the face has the glyph; its regular font is not tried before moving
// on to the next face.
TTF_Font* GlyphCache::pick(char32_t cp, int style, int pixelSize) {
    const bool bold = style & kBold;
    for (Face& f : fonts_) {
        FontSlot& slot = bold && f.bold.font ? f.bold : f.regular;
        if (!slot.font || !TTF_GlyphIsProvided32(slot.font, static_cast<Uint32>(cp))) continue;
        int ttfStyle = (style & kItalic) ? TTF_STYLE_ITALIC : 0;
        // Bold is synthesized only where no bold font was opened; italic is synthesized in either
        // case.
        if (bold && !f.bold.font) ttfStyle |= TTF_STYLE_BOLD;
        return sized(slot, pixelSize, ttfStyle);
    }
    // Nobody has it: the first font's missing-glyph box.
    return sized(fonts_[0].regular, pixelSize, (style & kItalic) ? TTF_STYLE_ITALIC : 0);
}

// Tests the regular fonts only, whatever style will later be drawn.
bool GlyphCache::covers(char32_t cp) {
    for (const Face& f : fonts_)
        if (f.regular.font && TTF_GlyphIsProvided32(f.regular.font, static_cast<Uint32>(cp))) return true;
    return false;
}

// Takes the line's measures from the font that supplies 'A', so a line keeps one height even when
// some of its glyphs come from another font.
GlyphCache::LineMetrics GlyphCache::metrics(int pixelSize, int style) {
    if (!ok()) return {};
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    // The size sits in the low 16 bits and the style above them: size 24 in bold gives 24 + 65536
    // = 65560.
    const auto key = static_cast<std::uint32_t>(pixelSize) | (static_cast<std::uint32_t>(style) << 16);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    TTF_Font* f = pick(U'A', style, pixelSize);
    LineMetrics m{TTF_FontHeight(f), TTF_FontAscent(f)};
    metrics_.emplace(key, m);
    return m;
}

// The pointer stays good while more glyphs are added, since unordered_map does not move its
// elements on rehashing, and ends with the next atlas reset. A new glyph changes the active unit's
// 2D texture binding.
const GlyphCache::Glyph* GlyphCache::glyph(char32_t cp, int pixelSize, int style) {
    if (!ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    // The code point takes the low 21 bits, enough for anything decodeUtf8() produces; the size,
    // at most 200, fits well below the style at bit 40.
    const std::uint64_t key = static_cast<std::uint64_t>(cp) | (static_cast<std::uint64_t>(pixelSize) << 21) |
                              (static_cast<std::uint64_t>(style) << 40);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // Checked after the lookup, so glyphs already in the atlas are still served when it is full.
    if (full_) return nullptr;

    TTF_Font* font = pick(cp, style, pixelSize);
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
        g.advance = advance;
    // If the metrics call failed, all values are still 0 and the glyph counts as blank, with no
    // advance.
    const bool blank = cp == U' ' || cp == U'\t' || cp == 0x3000 || maxx <= minx;
    if (!blank) {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (s) {
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb && SDL_LockSurface(argb) == 0) {
                auto alphaAt = [&](int x, int y) {
                    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                      static_cast<ptrdiff_t>(y) * argb->pitch);
                    return static_cast<std::uint8_t>(row[x] >> 24);
                };
                // Starts as an inverted box, so a bitmap without any ink leaves x1 below x0 and
                // takes no atlas space.
                int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
                for (int y = 0; y < argb->h; ++y)
                    for (int x = 0; x < argb->w; ++x)
                        if (alphaAt(x, y)) {
                            x0 = std::min(x0, x);
                            x1 = std::max(x1, x);
                            y0 = std::min(y0, y);
                            y1 = std::max(y1, y);
                        }
                if (x1 >= x0) {
                    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                    int ax = 0, ay = 0;
                    if (place(w, h, ax, ay)) {
                        scratch_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x)
                                scratch_[static_cast<size_t>(y * w + x)] = alphaAt(x0 + x, y0 + y);
                        glBindTexture(GL_TEXTURE_2D, texture_);
                        // Rows are packed without padding; the default alignment of 4 would
                        // misread widths that are not multiples of 4.
                        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                        glTexSubImage2D(GL_TEXTURE_2D, 0, ax, ay, w, h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
                        g.width = w;
                        g.height = h;
                        // A glyph reaching left of its pen position is drawn shifted right by SDL_ttf.
                        g.offsetX = x0 + std::min(minx, 0);
                        g.offsetY = y0;
                        g.u0 = static_cast<float>(ax) / kAtlasSize;
                        g.v0 = static_cast<float>(ay) / kAtlasSize;
                        g.u1 = static_cast<float>(ax + w) / kAtlasSize;
                        g.v1 = static_cast<float>(ay + h) / kAtlasSize;
                    } else {
                        full_ = true;
                    }
                }
                SDL_UnlockSurface(argb);
            }
            if (argb && argb != s) SDL_FreeSurface(argb);
            SDL_FreeSurface(s);
        }
    }
    // A glyph that found no room is not cached, so it is tried again after the reset. One that
    // failed to render is cached with zero size and its advance.
    if (full_) return nullptr;
    return &glyphs_.emplace(key, g).first->second;
}

// The lead byte gives the length and top bits, and each continuation byte adds six more: E2 82 AC
// goes 2, 130, 8364, which is U+20AC.
void GlyphCache::decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else {
            // Reached by a continuation byte without a lead, or by a byte from F8 up.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + len > n) {
            out.push_back(0xFFFD);
            break;
        }
        bool good = true;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!good) {
            out.push_back(0xFFFD);
            // Steps over the lead byte alone, so the bytes after it get their own chance: E2 41 42
            // reads as U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
}
