// The stage map on GameManager::mapObj: choose a step, an area and a zone of
// the normal mode, see which zones are open, see the zone's reward panel,
// replay an open zone, open the oil panel, or go back to the lobby. A zone is
// open below the saved step, below the saved area, or below the saved zone of
// the saved area; the lock picture shows when the area or the step lies beyond
// the saved progress.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Button;
class Dropdown;
class Text;
class Reward;

class MiniMap : public Component {
public:
    std::vector<Ref<Button>> buttons;  // index = zone index
    Ref<Button> replayButton;
    Ref<Button> resetButton2;
    Color selectedColor{0, 1, 0, 1};
    Color defaultColor{1, 1, 1, 1};
    Color deactivatedColor{0.5f, 0.5f, 0.5f, 1};
    Ref<GameObject> RockActive;
    Ref<GameObject> RockInActive;
    std::vector<Ref<GameObject>> parentObjects;  // index = area - 1; child index = zone index
    Ref<Text> reStageTxt;
    Ref<Text> energyTxt;
    Ref<Text> energyNumTxt;

private:
    int reStage = 1;
    int rewardStep = 1;

public:
    int sellStep = 1;
    Ref<Dropdown> dropdown;

private:
    int selectedIndex = -1;

public:
    Ref<Reward> reward;
    Ref<GameObject> pickHint;  // the "pick a zone" hint, shown while no zone is chosen

    void start() override;
    void onEnable() override;

    void UpdateSellStep(int index);
    void OnButtonNext(int index);
    void OnButtonClicked(int index);
    void replay();
    void OnResetButtonClick2();
    void back();

    // The open rule of zone button `zoneIndex` for the chosen step and area.
    bool IsOpen(int zoneIndex) const;
    int chosenStage() const { return reStage; }
    int chosenZone() const { return selectedIndex; }

private:
    void SetButtonState();
    void UpdateButtonStates();
    void ActivateObjects();
    void RockCheck();
    void refreshAll();
    void showStage();
    void keepUsableCar();
};
