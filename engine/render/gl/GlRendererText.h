// Text layouts kept from frame to frame: a text on screen is cut into lines
// once, and again only when it, its pixel size, style or box width, or the
// fonts change. Drawing then only places the glyphs of the lines inside the
// text's box.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A text cut into lines at one pixel size, style and box width.
struct TextLayout {
    std::string text;
    int pixelSize = 0;
    int style = 0;
    float maxWidth = 0;
    int fonts = -1;         // the glyph cache's fonts it was measured with
    bool complete = false;  // every glyph's advance was known (a full atlas leaves some out for a frame)
    bool brokeWord = false;  // a word wider than the box was cut inside
    std::vector<char32_t> codePoints;
    std::vector<int> advances;
    std::vector<std::pair<size_t, size_t>> lines;  // code point ranges
    std::vector<int> lineWidths;                    // without trailing spaces
    std::uint64_t lastUsed = 0;                     // the frame it was last drawn in

    bool holds(const std::string& t, int px, int st, float width, int fontSet) const {
        return complete && fonts == fontSet && pixelSize == px && style == st && maxWidth == width && text == t;
    }
};

// The layouts of the texts drawn lately, each under its owner (the Text
// component, or a dropdown's option). An owner whose text changed is laid out
// again; layouts not drawn for a few frames are dropped.
class TextLayoutCache {
public:
    // The owner's layout, marked as used in this frame.
    TextLayout& slot(const void* owner, std::uint64_t frame) {
        TextLayout& layout = slots_[owner];
        layout.lastUsed = frame;
        return layout;
    }
    // At the start of a frame: forgets the layouts not drawn in the last few frames.
    void prune(std::uint64_t frame) {
        std::erase_if(slots_, [&](const auto& entry) { return entry.second.lastUsed + kKeptFrames < frame; });
    }
    size_t size() const { return slots_.size(); }

    // Layouts made so far: a text seen for the first time, or one that changed.
    int layoutsMade = 0;

private:
    static constexpr std::uint64_t kKeptFrames = 2;
    std::unordered_map<const void*, TextLayout> slots_;
};
