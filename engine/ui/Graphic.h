// Things drawn on a canvas: the Graphic base (colour, and whether pointers hit
// it), images and text labels.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/EnumField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

class Canvas;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // pointers hit this graphic

    // The canvas this graphic is drawn on, or null.
    Canvas* canvas() const;
    Rect canvasRect() const { return uiCanvasRect(gameObject()); }
    // Colour with the alpha of the canvas groups above applied.
    Color drawnColor() const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;  // "imageType" in scene files
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Part shown by a filled image, 0..1.
    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void setFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

private:
    float fillAmount_ = 1.0f;
    static const bool registered_;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    Text() {
        raycastTarget = false;
        color = Color::FromBytes(50, 50, 50);
    }
    std::string text;  // UTF-8, may hold several lines
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    // A box of this colour behind the text's rect, drawn only while there is text: a label's
    // backing that goes away with its words. Clear (the default) draws none.
    Color backdrop{0, 0, 0, 0};
};

// Writes a label's text through its handle; nothing happens when the handle was never set or its label is gone.
inline void SetText(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

template <> struct EnumNames<Image::Type> {
    static constexpr bool known = true;
    static constexpr std::string_view names[] = {"Simple", "Sliced", "Tiled", "Filled"};
};
template <> struct EnumNames<Image::FillMethod> {
    static constexpr bool known = true;
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};
template <> struct EnumNames<TextAnchor> {
    static constexpr bool known = true;
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <> struct EnumNames<FontStyle> {
    static constexpr bool known = true;
    static constexpr std::string_view names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
};
