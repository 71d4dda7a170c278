// The first screen of a launch. Its next button starts the lobby music, enters
// the lobby and removes the intro until the next launch.
#pragma once

#include "engine/core/Component.h"

class Button;

class Intro : public Component {
public:
    Ref<Button> nextBtn;

    void start() override;

private:
    void onNext();
};
