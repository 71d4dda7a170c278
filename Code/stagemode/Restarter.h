// Buttons of an end popup: next area, next step, all clear and continue. They
// move progress the way the end screen does, but at once: no wait, no oil
// refill, no loading screen, no all-clear flag; the all-clear only rewrites
// the keys. Scene controls may call them; no code does.
#pragma once

#include "engine/core/Component.h"

class Restarter : public Component {
public:
    Ref<GameObject> allClearPopup;
    Ref<GameObject> resultPopup;

    void OnNext();
    void OnNextStep();
    void allClear();
    void OnContinue();
};
