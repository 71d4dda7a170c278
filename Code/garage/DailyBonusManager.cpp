/*
 * Pays out two kinds of bonus and keeps their progress in PlayerPrefs, where stored dates decide
 * whether a claim is still open. start wires the buttons, then loads and repairs the saved week
 * before drawing it, because the slots and the claim button depend on currentDay. A claim pays,
 * writes the store and redraws, while the ad bonus is paid only from the callback handed to the ad
 * service. currentDay does not advance with a claim, so the next day opens at the next load.
 */
#include "Code/garage/DailyBonusManager.h"

#include <algorithm>
#include <optional>

#include "Code/game/GameManager.h"
#include "Code/services/ads/VexaManager.h"
#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "Code/services/money/Money.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/locale/Culture.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {
// ClaimReward and ClosePanel are not registered here; start connects them to their buttons in
// code.
const auto reg = ComponentType<DailyBonusManager>("DailyBonusManager")
                     .field("bonusPanel", &DailyBonusManager::bonusPanel)
                     .field("daySlots", &DailyBonusManager::daySlots)
                     .field("clearSlots", &DailyBonusManager::clearSlots)
                     .field("claimButton", &DailyBonusManager::claimButton)
                     .field("closeButton", &DailyBonusManager::closeButton)
                     .field("dailyBonuses", &DailyBonusManager::dailyBonuses)
                     .field("rewardTexts", &DailyBonusManager::rewardTexts)
                     .field("adRewardButton", &DailyBonusManager::adRewardButton)
                     .field("rewardMoney", &DailyBonusManager::rewardMoney)
                     .field("dailyAdTxt", &DailyBonusManager::dailyAdTxt)
                     .method("OpenPanel", &DailyBonusManager::OpenPanel)
                     .method("OnAdRewardButtonClick", &DailyBonusManager::OnAdRewardButtonClick);

constexpr const char* AdRewardDateKey = "AdRewardClaimedDate";
constexpr int kDays = 7;

using LocalizationText = LocalizationManager::LocalizationText;
LocalizationText ObtainText() {
    return {"Obtain!", "획득!", "獲得!", "Получено!", "获得!", "Erhalten!", "Obtenu!"};
}
LocalizationText ClaimedText() {
    return {"Claimed", "수령 완료", "受け取り済み", "Получено", "已领取", "Erhalten", "Reçu"};
}

// Days count from 0 in the keys, so the first day is "BonusClaimed0" and the last "BonusClaimed6";
// the log messages show day + 1.
std::string ClaimedKey(int day) { return "BonusClaimed" + std::to_string(day); }

// Dates are written and read as ISO text, the same under every device culture.
std::string DateText(Date date) { return Culture::invariant().formatDate(date); }
std::string TodayText() { return DateText(Culture::today()); }

// The date stored under key: none when it is empty (never claimed) or, with a
// warning when `warn` is set, when it is not an ISO date or lies after today
// (read as never claimed). A claim dated in the future was made under a clock
// set forward; taken at its word it would hold the week until that day.
std::optional<Date> StoredDate(const char* key, bool warn = false) {
    const std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return std::nullopt;
    const std::optional<Date> date = Culture::invariant().parseDate(text);
    // Formatting the parsed date again and comparing it with the text accepts a single spelling
    // per day: were "2026-1-5" parsed, it would come back as "2026-01-05" and be refused. UpdateUI
    // relies on this form when it compares dates as plain text.
    if (date && DateText(*date) == text && *date <= Culture::today()) return date;
    // The two checks made at start ask for the warning; the later reads of the same keys stay
    // silent, so one bad date is not logged again and again.
    if (warn)
        Log::warning(std::string("DailyBonusManager: '") + key + "'의 날짜 '" + text +
                     (date ? "'는 오늘 이후입니다." : "'를 읽을 수 없습니다.") + " 수령하지 않은 것으로 봅니다.");
    return std::nullopt;
}

bool IsToday(const std::optional<Date>& date) { return date && *date == Culture::today(); }

// Gives a pointer into the list, or null for an index outside it, so callers need no size check of
// their own when the scene fills the lists to different lengths. The pointer holds only as long as
// the list is not changed.
template <class T> const T* Entry(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

void SetShown(const std::vector<Ref<GameObject>>& slots, int index, bool shown) {
    if (const Ref<GameObject>* slot = Entry(slots, index))
        if (GameObject* g = slot->get()) g->setActive(shown);
}

void SetInteractable(const Ref<Button>& button, bool on) {
    if (Button* b = button.get()) b->interactable = on;
}

// Raises the balance and writes it to "totalMoney".
void AddMoney(int amount) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::error("DailyBonusManager: no GameManager; the bonus is not paid");
        return;
    }
    Money::AddToBalance(*gm, amount);
}
}  // namespace

void DailyBonusManager::onEnable() { LocalizationManager::InitLanguageFromLocale(); }

void DailyBonusManager::start() {
    // The listeners hold a Ref and ask it again at each click, so a click that finds no component
    // does nothing.
    Ref<DailyBonusManager> self = this;
    if (Button* b = closeButton.get()) b->onClick.addListener([self] {
            if (DailyBonusManager* m = self.get()) m->ClosePanel();
        });
    if (Button* b = claimButton.get()) b->onClick.addListener([self] {
            if (DailyBonusManager* m = self.get()) m->ClaimReward();
        });
    if (Button* b = adRewardButton.get()) b->onClick.addListener([self] {
            if (DailyBonusManager* m = self.get()) m->OnAdRewardButtonClick();
        });
    // Must come before the drawing: it may move currentDay or reset the whole week.
    LoadBonusState();
    UpdateUI();
    CheckAdRewardButtonStatus();
}

// --- attendance ---

void DailyBonusManager::LoadBonusState() {
    // A missing or refused date becomes the earliest one, which makes the "later day" test below
    // true for a week that was never claimed.
    const Date lastClaimDate = StoredDate(LastClaimKey, true).value_or(Date::earliest());
    const int stored = PlayerPrefs::GetInt(BonusDayKey, 0);
    // A day outside the week would read outside the bonus table.
    currentDay = std::clamp(stored, 0, kDays);
    // The corrected value stays in memory at this point. A stored 9 becomes 7, a complete week,
    // and a stored -2 becomes 0, the first day.
    if (currentDay != stored)
        Log::warning("DailyBonusManager: 저장된 출석 일차 " + std::to_string(stored) + "를 " +
                     std::to_string(currentDay) + "(으)로 맞춥니다.");
    SkipClaimedDays();

    // Runs after the skip, so a week found complete there is reset here too. With the seventh day
    // claimed on the 10th, a load on the 10th leaves currentDay at 7, and a load on the 11th
    // starts again at 0.
    if (currentDay >= kDays && Culture::today() > lastClaimDate) {
        currentDay = 0;
        PlayerPrefs::SetInt(BonusDayKey, 0);
        for (int day = 0; day < kDays; ++day) {
            // Each claimed flag has to go back to 0 along with the day, or SkipClaimedDays would
            // carry the next load straight to the end of the week again.
            PlayerPrefs::SetInt(ClaimedKey(day), 0);
            SetShown(clearSlots, day, false);
        }
        Log::info("출석 보상 리셋됨. 1일차부터 다시 시작.");
    }
    UpdateClaimButtonState();
    UpdateUI();
}

// A day to claim that is already claimed could never be claimed again, and the
// week would stand still: the day moves on to the next unclaimed one (to 7, a
// complete week, when every later day is claimed).
void DailyBonusManager::SkipClaimedDays() {
    const int stored = currentDay;
    while (currentDay < kDays && PlayerPrefs::GetInt(ClaimedKey(currentDay), 0) == 1) ++currentDay;
    // Nothing is logged or written when the day was already unclaimed. Otherwise, with a stored
    // day of 2 and days 2 and 3 claimed, currentDay and the stored day both become 4.
    if (currentDay == stored) return;
    Log::warning("DailyBonusManager: 저장된 출석 " + std::to_string(stored + 1) + "일차는 이미 수령했습니다. " +
                 (currentDay < kDays ? std::to_string(currentDay + 1) + "일차로 넘어갑니다."
                                     : std::string("이번 주 출석을 모두 마쳤습니다.")));
    PlayerPrefs::SetInt(BonusDayKey, currentDay);
}

void DailyBonusManager::UpdateClaimButtonState() {
    const bool claimedToday = IsToday(StoredDate(LastClaimKey));
    // With currentDay at 7 this reads a key that no claim writes and gets 0. The button is still
    // disabled then, since a week left at 7 after loading has today as its last claim.
    const bool dayClaimed = PlayerPrefs::GetInt(ClaimedKey(currentDay), 0) == 1;
    SetInteractable(claimButton, !claimedToday && !dayClaimed);
}

void DailyBonusManager::UpdateUI() {
    const std::string today = TodayText();
    for (int day = 0; day < static_cast<int>(daySlots.size()); ++day) {
        const bool claimed = PlayerPrefs::GetInt(ClaimedKey(day), 0) == 1;
        // One slot at most is highlighted: the current day, while it is unclaimed and nothing has
        // been claimed today. After a claim the highlight therefore stays off until the state is
        // loaded on a later day.
        SetShown(daySlots, day, !claimed && day == currentDay && PlayerPrefs::GetString(LastClaimKey, "") != today);
        SetShown(clearSlots, day, claimed);
        if (const Ref<Text>* label = Entry(rewardTexts, day))
            if (const int* amount = Entry(dailyBonuses, day)) SetText(*label, CurrencyFormatter::FormatLocalizedMoney(*amount));
    }
}

void DailyBonusManager::ClaimReward() {
    const int* bonus = Entry(dailyBonuses, currentDay);
    if (!bonus) return;  // a completed week that has not been reset yet
    AddMoney(*bonus);
    PlayerPrefs::SetInt(ClaimedKey(currentDay), 1);
    PlayerPrefs::SetString(LastClaimKey, TodayText());
    // Only the stored day moves on; currentDay keeps the day just claimed for the redraw below.
    // Claiming day 2 stores 3, and claiming day 6 stores 7, which marks the week complete for the
    // next load.
    PlayerPrefs::SetInt(BonusDayKey, currentDay + 1);
    if (const GameManager* gm = GameManager::Instance.get()) Sounder::PlayEffect(*gm, &Sounder::moneyClick);
    SetShown(daySlots, currentDay, false);
    SetShown(clearSlots, currentDay, true);
    SetInteractable(claimButton, false);
    UpdateUI();
}

// --- the ad bonus ---

void DailyBonusManager::CheckAdRewardButtonStatus() {
    if (IsToday(StoredDate(AdRewardDateKey, true))) {
        SetInteractable(adRewardButton, false);
        return;
    }
    SetInteractable(adRewardButton, true);
    SetText(dailyAdTxt, CurrencyFormatter::FormatLocalizedMoney(rewardMoney) +
                            LocalizationManager::GetLocalizedText(ObtainText()));
}

void DailyBonusManager::OnAdRewardButtonClick() {
    VexaManager* ads = VexaManager::Instance.get();
    if (!ads) {
        Log::error("DailyBonusManager: no VexaManager; no ad can be shown");
        return;
    }
    Ref<DailyBonusManager> self = this;
    // The reward is paid when the ad service calls back, which may be after this method has
    // returned, so the component is looked up again at that moment.
    ads->ShowRewardedAd([self] {
        if (DailyBonusManager* m = self.get()) m->PayAdReward();
    });
}

void DailyBonusManager::PayAdReward() {
    // Once per calendar day, however many rewards arrive.
    if (IsToday(StoredDate(AdRewardDateKey))) return;
    AddMoney(rewardMoney);
    // This date is what turns away a second reward on the same day, and what keeps the button
    // disabled when the check runs at the next start.
    PlayerPrefs::SetString(AdRewardDateKey, TodayText());
    SetText(dailyAdTxt, LocalizationManager::GetLocalizedText(ClaimedText()));
    SetInteractable(adRewardButton, false);
}

// --- the panel ---

void DailyBonusManager::OpenPanel() {
    if (GameObject* panel = bonusPanel.get()) panel->setActive(true);
}

void DailyBonusManager::ClosePanel() {
    if (GameObject* panel = bonusPanel.get()) panel->setActive(false);
}
