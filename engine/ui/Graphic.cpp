/*
 * Registers the graphic components with their scene fields and computes the colour a graphic is
 * drawn with.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"

namespace {
const auto graphicReg = ComponentType<Graphic>("Graphic")
                            .field("color", &Graphic::color)
                            .field("raycastTarget", &Graphic::raycastTarget);

const auto textReg = ComponentType<Text>("Text")
                         .base<Graphic>()
                         .field("text", &Text::text)
                         .field("fontSize", &Text::fontSize)
                         .field("fontStyle", &Text::fontStyle)
                         .field("alignment", &Text::alignment)
                         .field("lineSpacing", &Text::lineSpacing)
                         .field("backdrop", &Text::backdrop);
}  // namespace

// A static member, since it binds the private fillAmount_. The field is bound directly, without
// setFillAmount, so fillAmount() clamps again on reading: a stored 1.5 reads as 1.
const bool Image::registered_ = [] {
    ComponentType<Image>("Image")
        .base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)  // "type" names the component in scene files
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount_)
        .field("preserveAspect", &Image::preserveAspect);
    return true;
}();

Canvas* Graphic::canvas() const { return getComponentInParent<Canvas>(); }

Color Graphic::drawnColor() const {
    // Works on a copy, so color keeps its own alpha: 0.8 under a group at 0.5 is drawn at 0.4, and
    // returns to 0.8 when the group does to 1.
    Color c = color;
    c.a *= CanvasGroup::effectiveAlpha(gameObject());
    return c;
}
