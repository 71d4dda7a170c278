// A developer panel: three input fields set the current mode's area, zone
// index and step, in GameManager and in the progress keys (saved with the
// store's next save). A fourth button shows or hides the panel's content.
// Every handler is bound to a control in the scene.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"

class InputField;

class stageTest : public Component {
public:
    Ref<InputField> inputStage;
    Ref<InputField> inputLevel;
    Ref<InputField> inputStep;
    Ref<GameObject> SetTest;

    void start() override;

    void onStage();
    void onLevel();
    void onStep();
    void OnTest();

    // A decimal whole number (spaces around it allowed); none for anything else.
    static std::optional<int> ParseWhole(const std::string& text);

private:
    std::optional<int> read(const Ref<InputField>& field, const char* what) const;
};
