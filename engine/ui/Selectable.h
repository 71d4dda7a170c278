// Widgets the player can press: the Selectable base (interactable flag, tint
// colours, pressed state) and the Button.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/Graphic.h"

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted with the colours below; the object's own graphic when unset
    Color normalColor = Color::white();
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);

    // The own flag, and no canvas group above that forbids interaction.
    bool isInteractable() const;
    // Held down by at least one pointer.
    bool isPressed() const { return pressCount_ > 0; }
    // The tint for the current state: disabled, pressed or normal.
    Color currentTint() const;
    Graphic* graphic() const;

    // --- used by the UI system ---
    void pointerPressed() { ++pressCount_; }
    void pointerReleased() {
        if (pressCount_ > 0) --pressCount_;
    }
    void onDisable() override { pressCount_ = 0; }

private:
    int pressCount_ = 0;
};

class Button : public Selectable {
public:
    // Scene-bound calls ("onClick" in the scene file) and listeners added in code;
    // removeAllListeners() removes only the code-added ones.
    SceneEvent<> onClick;

    // Clicks the button: raises onClick when it is active and interactable.
    void Press();
};
