// The damage flash of the defence mode: a full-screen red overlay that jumps
// to half opacity when a zombie takes a life and fades out over fadeDuration
// seconds of play (scaled time). Flashes started close together each run to
// their own end.
#pragma once

#include "engine/core/Component.h"

class Image;

class PostProcessEffect : public Component {
public:
    Ref<Image> damageOverlay;
    float fadeDuration = 0.5f;

    void start() override;

    void ShowDamageEffect();

private:
    Routine Flash();
};
