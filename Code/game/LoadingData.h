// Copies seven saved progress values into the game manager again when its
// object is created. It creates no key: the game manager has made them all.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

class LoadingData : public Component {
public:
    void awake() override;

private:
    int LoadOrInitialize(std::string_view key, int defaultValue);
};
