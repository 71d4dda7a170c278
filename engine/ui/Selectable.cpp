/*
 * Registers the pressable widgets with their scene fields and decides how they look and when they
 * fire. The tint and Button::Press both go through isInteractable, so a forbidding canvas group
 * greys a widget and stops its clicks alike.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"

namespace {
const auto selectableReg = ComponentType<Selectable>("Selectable")
                               .field("interactable", &Selectable::interactable)
                               .field("targetGraphic", &Selectable::targetGraphic)
                               .field("normalColor", &Selectable::normalColor)
                               .field("pressedColor", &Selectable::pressedColor)
                               .field("disabledColor", &Selectable::disabledColor);

const auto buttonReg = ComponentType<Button>("Button")
                           .base<Selectable>()
                           .field("onClick", &Button::onClick)
                           .method("Press", &Button::Press);
}  // namespace

bool Selectable::isInteractable() const { return interactable && CanvasGroup::allowsInteraction(gameObject()); }

Color Selectable::currentTint() const {
    // Tested before the pressed state, so a widget that becomes non-interactable while held shows
    // the disabled colour.
    if (!isInteractable()) return disabledColor;
    if (isPressed()) return pressedColor;
    return normalColor;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

void Button::Press() {
    // Checked at the moment of the call, since a queued click may arrive after the button was
    // hidden or disabled.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}
