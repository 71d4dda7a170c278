// Text for the UI: glyphs rasterized by SDL2_ttf on first use, kept in one
// OpenGL texture atlas (one byte of coverage per texel), and laid out into
// lines (word wrap at spaces, anywhere inside CJK runs, explicit newlines).
//
// Fonts: Noto Sans CJK (every script the game's seven languages use; the Han
// glyph forms follow the selected language), DejaVu Sans for what Noto lacks
// (superscripts such as "ᵉ"), regular and bold faces. Needs a current OpenGL
// context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

class GlyphCache {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
        int width = 0, height = 0;            // bitmap size in pixels (0 for blanks)
        int offsetX = 0, offsetY = 0;          // bitmap's top-left from the pen position and the line top
        int advance = 0;
    };
    struct LineMetrics {
        int height = 0;  // font height (ascent + descent) in pixels
        int ascent = 0;
    };
    // Styles: bit 0 bold, bit 1 italic.
    static constexpr int kBold = 1, kItalic = 2;
    static constexpr int kMinPixelSize = 4, kMaxPixelSize = 200;
    static constexpr int kAtlasSize = 2048;

    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // False (with the reason) when no font could be opened; text then draws nothing.
    bool ok() const { return !fonts_.empty() && fonts_[0].regular.font; }
    const std::string& error() const { return error_; }

    // Han forms by language: "ja", "zh-Hant"/"zh-TW"/"zh-HK", other "zh", else Korean forms.
    void setLanguage(std::string_view localeCode);

    // The glyph of a code point at a pixel size, rasterized now if new; null
    // when the atlas is full for this frame (it starts over at the next beginFrame).
    const Glyph* glyph(char32_t codePoint, int pixelSize, int style);
    LineMetrics metrics(int pixelSize, int style);
    // True when one of the fonts has a real glyph for the code point.
    bool covers(char32_t codePoint);

    // Clears the atlas when it filled up during the last frame.
    void beginFrame();
    // Frames begun so far.
    std::uint64_t frame() const { return frame_; }
    // Changes whenever the fonts change (the Han forms of another language): advances may differ.
    int fontSet() const { return fontSet_; }
    GLuint texture() const { return texture_; }
    // A texel that is fully covered, for solid shapes drawn with the same texture.
    void solidTexel(float& u, float& v) const {
        u = solidU_;
        v = solidV_;
    }

    // Decodes UTF-8 (a bad byte reads as U+FFFD) into out, replacing its contents.
    static void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

private:
    // A font and the size and style it was last set to (they are changed only when needed).
    struct FontSlot {
        TTF_Font* font = nullptr;
        int size = 0;
        int style = 0;
    };
    struct Face {
        FontSlot regular, bold;
    };
    TTF_Font* pick(char32_t cp, int style, int pixelSize);
    static TTF_Font* sized(FontSlot& slot, int pixelSize, int style);
    void closeFaces();
    void resetAtlas();
    bool place(int w, int h, int& x, int& y);
    void openFaces(int cjkIndex);

    std::vector<Face> fonts_;  // Noto CJK first, then DejaVu
    int cjkIndex_ = -1;
    std::string error_;
    bool ttfStarted_ = false;
    GLuint texture_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint32_t, LineMetrics> metrics_;
    std::vector<std::uint8_t> scratch_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool full_ = false;
    std::uint64_t frame_ = 0;
    int fontSet_ = 0;
    float solidU_ = 0, solidV_ = 0;
};
