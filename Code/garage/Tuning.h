// The tuning screen (the component on the tuning root, GameManager::tuning).
//
// Five stats per car (Speed, Booster, Engine, Steering, Brake), each at a level
// from 0 to 9 saved as "Car{car}_{stat}Level". A step up costs the cost table's
// entry for the current level; a step down refunds half of what the step cost,
// after a confirmation. The upgrade buttons follow the lobby's car lock; the
// downgrade buttons do not. Every message closes 1.5 s after it opens.
//
// The car buttons are wired in code on the first enable; the upgrade,
// downgrade and back buttons are bound in the scene. The confirmation's
// "ConfirmButton" and "CancelButton" children are re-wired for each request.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class AudioSource;
class Text;
class Button;
class Skiner;
class Sounder;

class Tuning : public Component {
public:
    static constexpr int kStats = 5;
    static constexpr int maxUpgradeLevel = 9;

    std::vector<Ref<GameObject>> cars;   // car models, one per car index
    std::vector<Ref<Button>> carButtons;  // button i selects car i; its "Mark" child frames the chosen one
    std::vector<Ref<Button>> upButtons;   // the car lock enables or disables all of them
    Ref<Text> speedText, speedStepTxt;
    Ref<Text> boosterText, boosterStepTxt;
    Ref<Text> engineText, engineStepTxt;
    Ref<Text> steeringText, steeringStepTxt;
    Ref<Text> brakeText, brakeStepTxt;
    Ref<Text> totalMoneyText;
    Ref<Text> alertText;
    Ref<Text> successText;
    Ref<GameObject> insufficientFundsPopup;
    Ref<GameObject> successPopup;
    Ref<GameObject> confirmDowngradePopup;  // children "ConfirmButton" and "CancelButton"
    Ref<Text> downgradeAlertText;
    Ref<Skiner> skiner;
    Ref<Sounder> sounder;

    int selectedCarIndex = 0;
    std::array<int, kStats> upgradeLevels{};
    // Cost of the step from level L to L + 1, by stat and L; one block serves every car.
    std::array<std::array<int, maxUpgradeLevel>, kStats> upgradeCosts{{
        {140, 280, 560, 1120, 2240, 4480, 8960, 17920, 35840},  // Speed
        {130, 260, 520, 1040, 2080, 4160, 8720, 17440, 34880},  // Booster
        {120, 240, 480, 960, 1920, 3840, 7680, 15360, 30720},   // Engine
        {110, 220, 440, 880, 1760, 3520, 7040, 14080, 28160},   // Steering
        {110, 220, 440, 880, 1760, 3520, 7040, 14080, 28160},   // Brake
    }};
    std::array<std::string, kStats> upgradeNames{"Speed", "Booster", "Engine", "Steering", "Brake"};

    void start() override;
    void onEnable() override;

    void UpgradeSpeed() { TryUpgrade(0); }
    void UpgradeBooster() { TryUpgrade(1); }
    void UpgradeEngine() { TryUpgrade(2); }
    void UpgradeSteering() { TryUpgrade(3); }
    void UpgradeBrake() { TryUpgrade(4); }
    void TryDowngrade(int downgradeIndex);
    void backStart();
    Routine PopupClose();

    // The tuning level key of a car and stat, e.g. "Car2_BoosterLevel".
    static std::string LevelKey(int carIndex, const std::string& statName);

private:
    void TryUpgrade(int upgradeIndex);
    void ExecuteDowngrade(int downgradeIndex);
    void ActivateCar(int carIndex);
    void markChosenButton(int carIndex);
    void LoadUpgradeData();
    void UpdateUI();
    void UpdateTotalUI();
    void upActive();
    int GetUpgradeCost(int upgradeIndex) const;

    bool isStatIndex(int index) const;
    void showAlert(const std::string& message);
    void showSuccess(const std::string& message);
    void rewire(const char* childName, std::function<void()> action);

    bool carButtonsBound_ = false;
};
