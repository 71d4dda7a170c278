// The lobby screen (the component on the lobby root, GameManager::skiner).
//
// Lobby half: each time the root is shown it refreshes the light, the purchase
// flags, the driver picture, the balance, the tab marks, the car stand, the
// mode texts and the car lock. Its tabs pick the mode (normal, racing,
// defence), Start enters a run of that mode unless the mode is all clear, and
// the map, tuning and driver buttons hand over to their screens.
//
// Car half: the car stand, car choice, the car unlock rule (car c is open when
// the mode's area is at least 3 * c, or the step is 2 or more, or the car is
// bought), the lock notice that disables Start, and buying a locked car.
//
// Every button of the lobby is bound in the scene, except the buy button,
// which this component wires itself (one listener, however often the purchase
// panel is shown).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Text;
class Button;
class Light;
class CameraColorSwitcher;
class GameManager;

class Skiner : public Component {
public:
    std::vector<Ref<GameObject>> disCar;  // car models on the stand, one per car index
    std::vector<Ref<GameObject>> flag;    // selected-car marker, one per car index
    Ref<GameObject> alertPanel;           // lock notice
    Ref<GameObject> settingPanel;
    Ref<GameObject> normalSell;
    Ref<GameObject> raceSell;
    Ref<GameObject> defenceSell;
    Ref<GameObject> allClearPanel;
    Ref<GameObject> avatarView;  // child i shows driver i
    Ref<GameObject> buyPanel;
    Ref<Text> alertTxt;
    Ref<Text> stepNameTxt;
    Ref<Text> baseMoneyTxt;
    Ref<Text> stageTxt;
    Ref<Text> buyText;
    Ref<Text> totalMoney;
    std::vector<int> money;  // base pay per car index, money units
    int selectedAvatar = 0;
    int stage = 0;  // the current mode's area, as the car lock last read it
    Ref<Button> startButton;
    Ref<Button> buyButton;
    Ref<CameraColorSwitcher> cameraColorSwitcher;
    std::vector<bool> isCarPurchased;

    // The car unlock rule: car c may be started and tuned when the area is at least
    // 3 × c, or the step is 2 or more, or the car is bought.
    static bool IsCarUnlocked(int car, int area, int step, bool bought);
    // True when the purchase list holds car as bought; a car missing from it is not.
    bool isBought(int car) const;
    // Fixed prices per car index, money units; the scene cannot change them.
    std::vector<int> carPrices = {0, 4200, 6200, 12000, 30000};
    Ref<Light> sceneLight;  // may be unset
    Color ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
    float lightIntensity = 1.0f;

    void start() override;
    void onEnable() override;

    // --- lobby ---
    void ApplyLightingSettings();
    void onRaceMode();
    void onNormalMode();
    void onDefencelMode();
    void onStart();
    void onMap();
    void onTuning();
    void onAvatar();
    void onSetting();
    void ClosePopup();
    void ClosePopup2();
    void clearPopup();

    // --- cars ---
    void LoadCarPurchases();
    void OnSelect(int CarNum);
    void PurchaseCar(int CarNum);
    void CloseBuyPanel();

private:
    enum class Mode { Normal, Racing, Defence };

    static Mode currentMode(const GameManager& gm);
    void setMode(Mode mode);
    void showTabMarks(Mode mode);
    void LoadAvatar(int avatarIndex);
    void getCurrentInfo();
    void UpdateTxtUI(int level, int step, int stageNumber);
    void allClearAlert();

    void baseMoneyLocal();
    void startActive();
    void carPopupActive();
    void getStage();
    // The car unlock rule for a car index, with the area of the last getStage.
    bool isUnlocked(int carNum) const;
    // True when every per-car list has an entry for carNum; otherwise a warning naming `what`.
    bool isCarIndex(int carNum, const char* what) const;
    std::optional<int> priceOf(int carNum) const;
    void hideStand();
    void showCarOnStand(int carNum);
    void writeBalance();
};
