// The graphics level of the settings panel: three buttons with check marks,
// saved under "GraphicsSetting". A level switches the render pipeline (through
// the gleam controller), fog and the main light's shadows. The sky code of the
// courses and the defence arena read CurrentLevel() to keep fog off at Low.
//
// Scene fields:
//   lowButton, mediumButton, highButton   Button refs (wired in code at start)
//   lowCheck, mediumCheck, highCheck      check-mark objects, one per button
//   mainLight                             the sun (Light ref); may be left unset
//   defaultLevel                          "Low" | "Medium" | "High" (default "Medium"), used when nothing is saved
//   gleamController                       GleamGraphicsController ref (required)
// Scene-callable: SetGraphicsLevel(int level)
#pragma once

#include "Code/services/settings/GraphicsLevel.h"
#include "engine/core/Component.h"

class Button;
class Light;
class GleamGraphicsController;

class GraphicsSettingsManager : public Component {
public:
    // The one manager; a second one removes its own object when it is created.
    static inline Ref<GraphicsSettingsManager> Instance;

    Ref<Button> lowButton;
    Ref<Button> mediumButton;
    Ref<Button> highButton;
    Ref<GameObject> lowCheck;
    Ref<GameObject> mediumCheck;
    Ref<GameObject> highCheck;
    Ref<Light> mainLight;
    GraphicsLevel defaultLevel = GraphicsLevel::Medium;

    // The level last set; only the manager changes it.
    GraphicsLevel CurrentLevel() const { return currentLevel_; }

    static constexpr const char* PREF_KEY = "GraphicsSetting";

    Ref<GleamGraphicsController> gleamController;

    void awake() override;
    void start() override;

    // Sets, saves and applies a level (the start and the three buttons).
    void SetGraphicsLevel(GraphicsLevel level);

private:
    void ApplyGraphicsSettings(GraphicsLevel level);
    void UpdateCheckIcons(GraphicsLevel level);

    GraphicsLevel currentLevel_ = GraphicsLevel::Medium;
};
