// Loads the "Avatar" scene that carries the hired-driver screen.
#pragma once

#include "engine/core/Component.h"

class AvatarSceneLoad : public Component {
public:
    void LoadAvatarScene();
};
