// ControlSwitcher: the settings screen's control layout and rear-view switch.
//
// Layout: two buttons choose between the mobile layout (on-screen driving
// buttons) and the computer layout (the keys), each a group of objects with a
// selected mark on its button. The choice is not saved: every launch starts
// with the mobile layout. The car reads its buttons and its keys in both
// layouts; the layout only shows and hides objects.
//
// Rear view: a control bound in the scene calls SetrearViewCamera, which flips
// GameManager isRearViewCamera (1 = on) and writes "isRearViewCamera" (not
// saved at once). Its mark is shown while the rear view is off.
//
// Scene fields: computerButton, mobileButton (Button refs, wired at start);
// computerControl, mobileControl, computerSelect, mobileSelect, rearViewCheck (objects).
// Scene-callable: SetMobileActive, SetComputerActive, SetrearViewCamera.
#pragma once

#include "engine/core/Component.h"

class Button;

class ControlSwitcher : public Component {
public:
    Ref<Button> computerButton;
    Ref<Button> mobileButton;
    Ref<GameObject> computerControl;
    Ref<GameObject> mobileControl;
    Ref<GameObject> computerSelect;
    Ref<GameObject> mobileSelect;
    Ref<GameObject> rearViewCheck;

    void start() override;

    void SetMobileActive();
    void SetComputerActive();
    void SetrearViewCamera();
};
