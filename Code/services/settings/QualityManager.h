// The quality level of the settings panel (0 low, 1 medium, 2 high): the
// engine's quality level and the shadow settings, stored under "QualityLevel".
// Each button's first child object is its selected mark.
//
// Scene fields:
//   highQualityButton, mediumQualityButton, lowQualityButton   Button refs (bind their onClick in the scene)
// Scene-callable: SetHighQuality(), SetMediumQuality(), SetLowQuality(), ApplyQualitySettings(int)
#pragma once

#include "engine/core/Component.h"

class Button;

class QualityManager : public Component {
public:
    Ref<Button> highQualityButton;
    Ref<Button> mediumQualityButton;
    Ref<Button> lowQualityButton;

    void start() override;

    void SetHighQuality();
    void SetMediumQuality();
    void SetLowQuality();
    // Sets the engine quality level and its shadows, stores the level (unsaved) and shows the marks.
    void ApplyQualitySettings(int qualityLevel);
};
