// The daily bonus panel: a seven-day attendance bonus (one claim per calendar
// day and per launch, a fixed amount per day, the week starting again once all
// seven days are claimed and a later day has come) and a once-a-day bonus for
// watching a rewarded ad.
//
// The component sits on the panel itself: it starts the first time the panel
// is shown (once per launch), and each showing derives the language again.
// A control bound in the scene opens it with OpenPanel.
//
// Dates are kept as ISO text ("2026-12-30") whatever the device's culture, and
// "today" is Culture::today() (tests set it). An empty date means never
// claimed; a date text that does not read back as ISO counts as never claimed
// and is logged.
//
// Keys: "CurrentBonusDay" (0..7), "BonusClaimed0".."BonusClaimed6",
// "LastClaimDate", "AdRewardClaimedDate", "totalMoney". Nothing here saves the
// store; its next save keeps the values.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class Button;
class Text;

class DailyBonusManager : public Component {
public:
    Ref<GameObject> bonusPanel;
    std::vector<Ref<GameObject>> daySlots;    // highlight of the day claimable now, one per day
    std::vector<Ref<GameObject>> clearSlots;  // mark of each claimed day
    Ref<Button> claimButton;
    Ref<Button> closeButton;
    std::vector<int> dailyBonuses;            // attendance reward per day, in money units
    std::vector<Ref<Text>> rewardTexts;       // reward label of each day
    Ref<Button> adRewardButton;
    int rewardMoney = 300;                    // the ad bonus, in money units
    int currentDay = 0;                       // the next attendance day to claim, as loaded at start
    static constexpr const char* LastClaimKey = "LastClaimDate";
    static constexpr const char* BonusDayKey = "CurrentBonusDay";
    Ref<Text> dailyAdTxt;

    void onEnable() override;
    void start() override;

    void OpenPanel();
    void OnAdRewardButtonClick();

private:
    void ClaimReward();
    void ClosePanel();
    void LoadBonusState();
    void SkipClaimedDays();
    void UpdateUI();
    void UpdateClaimButtonState();
    void CheckAdRewardButtonStatus();
    void PayAdReward();
};
