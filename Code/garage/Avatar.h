// The hired-driver screen (the component of the "Avatar" scene).
//
// At creation it reads the drivers from the text asset of the selected
// locale (one comma-separated file per language: a header line, then one row
// per driver: id, name, price, free step, line, story, bonus, buff text), then
// derives the game's language. Each time it is enabled it shows the active
// driver, hires driver 0 and wires its buttons. A driver is hired for money, or
// for free once the defence step reaches its free step; the save button makes
// a hired driver the active one and saves its five stat buffs for the car.
// The driver index (the row's position) indexes the driver views, the driver
// buttons, the portraits, `buffs` and the saved keys.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Text;
class Button;
class TextAsset;

class Avatar : public Component {
public:
    // One driver row of the text asset.
    class AvatarData {
    public:
        AvatarData(std::string name, std::string story, int skill, int price, std::string buff, int freeStage,
                   std::string ment);
        std::string name;
        std::string story;
        std::string ment;
        std::string buff;
        int price;
        int freeStage;
        int skill;
    };

    // One driver's stat buffs, set in the scene.
    struct BuffData {
        float buffSpeed = 0;
        float buffBoost = 0;
        float buffEngine = 0;
        float buffBrake = 0;
        float buffSteering = 0;
    };

    Ref<GameObject> avatarView;  // child i shows driver i
    Ref<GameObject> imgViewer;   // child i is driver i's portrait; the last two are never switched
    Ref<GameObject> alertPanel;
    std::vector<Ref<Button>> avatarButtons;
    Ref<Text> nameTxt;
    Ref<Text> nameTxt2;
    Ref<Text> storyTxt;
    Ref<Text> skillTxt;
    Ref<Text> buffTxt;
    Ref<Text> priceTxt;
    Ref<Text> totalMoneyTxt;
    Ref<Text> freeTxt;
    Ref<Text> mentTxt;
    Ref<Button> buyButton;
    Ref<Button> saveButton;
    Ref<Button> closeBtn;
    Ref<Button> viewBtn;
    Ref<Text> messageTxt;
    std::vector<BuffData> buffs;
    std::vector<AvatarData> avatarList;
    std::shared_ptr<TextAsset> AvatarDataEn, AvatarDataKo, AvatarDataJa, AvatarDataRu, AvatarDataZh, AvatarDataDe,
        AvatarDataFr;

    void awake() override;
    void onEnable() override;

    void LoadAvatarDataFromCSV();
    void OnAvatarSelected(int index);
    void BuySelectedAvatar();
    void SaveSelectedAvatar();
    void CheckPurchaseAvailability();
    void CheckSaveButtonAvailability();
    void SaveBuffValues(int index);
    void imgView();
    void closeImgView();
    void back();
    static Color HexToColor(const std::string& hex);

    // The text dialect of the assets.
    // Lines cut at CR LF, LF or CR; empty lines dropped.
    static std::vector<std::string> SplitLines(std::string_view text);
    // Fields cut at each comma followed by an even number of double quotes; quotes kept, nothing trimmed.
    static std::vector<std::string> SplitFields(std::string_view line);
    // An optional sign and decimal digits within 32 bits; anything else throws with the reason.
    static int ParseInt(std::string_view field);
    static std::string Trim(std::string_view field);

    int selectedAvatarIndex() const { return selectedAvatar; }

private:
    const TextAsset* GetLocalizedCSV() const;
    void readBalance();
    void writeBalance();
    void LoadAvatar(int index);
    void ActivateSelectedAvatar();
    bool ShowAvatarInfo(int index);
    bool isHired(int index) const;
    bool hasDriver(int index) const;
    void wireButtons();
    void OpenAlert(const std::string& message);
    Routine CloseAlert();

    int selectedAvatar = 0;
    int totalMoney = 0;
    int step = 0;
};
