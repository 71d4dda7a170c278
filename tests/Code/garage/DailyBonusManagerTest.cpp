// The daily bonus: the attendance week over simulated days and launches, the
// stored dates and day index read back safely, and the once-a-day ad bonus.
#include "Code/game/GameManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "tests/Code/garage/DailyBonusFixture.h"

namespace bonustest {
namespace {

// Drives the bonus panel through launches that share one store file, then checks its slots,
// buttons, saved keys and log. A launch saves when it closes, so each one stands in its own block
// or loop body and ends before the next begins; two open at once would not see each other's
// claims. Attendance and ad bonus are kept under separate dates. Tests of the ad also wait on log
// lines, because the SDK answers after real delays.
constexpr Date kDay0{2026, 3, 1};

// The launch passed in is not read: the balance comes from the global GameManager, so it belongs
// to whichever launch is open at the moment.
int Balance(Launch&) { return GameManager::Instance->totalMoney; }

TEST_F(DailyBonusTest, TheAttendanceWeekOverDaysAndLaunches) {
    {
        SCOPED_TRACE("first launch: day 1 is claimable and every day shows its reward");
        auto l = launch(kDay0);
        EXPECT_EQ(l->slots("Day"), "1000000");
        EXPECT_EQ(l->slots("Clear"), "0000000");
        EXPECT_TRUE(l->interactable("Claim"));
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(l->text("Reward" + std::to_string(d)), CurrencyFormatter::FormatLocalizedMoney(kBonuses[d]));
        // The first claim pays kBonuses[0], which is 10, and is expected in memory and in the
        // store without closing the launch.
        l->press("Claim");
        EXPECT_EQ(Balance(*l), 10);
        EXPECT_EQ(l->prefs.GetInt("totalMoney"), 10);
        // The stored index is the next day to claim, counted from 0, while the flag that goes with
        // it carries the index just paid: after day 1 they are 1 and BonusClaimed0.
        EXPECT_EQ(l->prefs.GetInt("CurrentBonusDay"), 1);
        EXPECT_EQ(l->prefs.GetInt("BonusClaimed0"), 1);
        EXPECT_EQ(l->prefs.GetString("LastClaimDate"), "2026-03-01");
        // No slot is highlighted after a claim, although the index already points at day 2,
        // because that day opens only on a later date.
        EXPECT_EQ(l->slots("Day"), "0000000");
        EXPECT_EQ(l->slots("Clear"), "1000000");
        EXPECT_FALSE(l->interactable("Claim"));
        l->press("Claim");  // a disabled button pays nothing
        l->bonus().OpenPanel();
        EXPECT_EQ(Balance(*l), 10);
    }
    {
        SCOPED_TRACE("a second launch on the same day: day 2 waits");
        auto l = launch(kDay0);
        EXPECT_FALSE(l->interactable("Claim"));
        EXPECT_EQ(l->slots("Day"), "0000000");
        EXPECT_EQ(l->slots("Clear"), "1000000");
    }
    {
        SCOPED_TRACE("three days later (days skipped): day 2 is claimable, once per launch");
        auto l = launch(kDay0.addDays(3));
        // The week advances by claims and not by the calendar: three days on, the index is still
        // 1, so slot 1 lights up and the gap costs nothing.
        EXPECT_TRUE(l->interactable("Claim"));
        EXPECT_EQ(l->slots("Day"), "0100000");
        l->press("Claim");
        l->press("Claim");
        // 10 from the first launch plus 20 for day 2; the second press adds nothing.
        EXPECT_EQ(Balance(*l), 30);
        EXPECT_EQ(l->prefs.GetInt("CurrentBonusDay"), 2);
    }
    // Continues from the date of the second claim. The loop then claims days 3 to 7 on five
    // consecutive dates, and day ends as the date of the last claim, which the next two blocks
    // rely on.
    Date day = kDay0.addDays(3);
    for (int claim = 3; claim <= 7; ++claim) {
        day = day.addDays(1);
        auto l = launch(day);
        l->press("Claim");
    }
    {
        SCOPED_TRACE("the week complete: a launch on the same day keeps every mark");
        auto l = launch(day);
        // 30 so far plus 30 + 40 + 50 + 60 + 100 from the loop.
        EXPECT_EQ(Balance(*l), 310);
        // 7 is one past the last slot and marks a full week; it is a legal stored value.
        EXPECT_EQ(l->prefs.GetInt("CurrentBonusDay"), 7);
        EXPECT_EQ(l->slots("Clear"), "1111111");
        EXPECT_FALSE(l->interactable("Claim"));
        EXPECT_FALSE(l->log("출석 보상 리셋됨"));
    }
    {
        SCOPED_TRACE("the next day resets the week to day 1");
        auto l = launch(day.addDays(1));
        EXPECT_TRUE(l->log("출석 보상 리셋됨. 1일차부터 다시 시작."));
        // The reset is already stored when the panel has opened, before anything is claimed.
        EXPECT_EQ(l->prefs.GetInt("CurrentBonusDay"), 0);
        EXPECT_EQ(l->prefs.GetInt("BonusClaimed6"), 0);
        EXPECT_EQ(l->slots("Clear"), "0000000");
        EXPECT_EQ(l->slots("Day"), "1000000");
        EXPECT_TRUE(l->interactable("Claim"));
        l->press("Claim");
        // The reset clears the marks but not the money: 310 + 10.
        EXPECT_EQ(Balance(*l), 320);
    }
}

// One stored state and what the panel must make of it on kDay0.
struct StoredCase {
    const char* what;
    const char* lastClaimDate;  // stored before the launch on kDay0
    // Written as CurrentBonusDay, counted from 0; some cases put it outside 0 to 7 on purpose.
    int bonusDay;
    const char* claimedDays;  // "BonusClaimed0" to 6 stored before the launch, "1" for 1
    bool claimable;
    // The expected "Day" slots, one character per day; all zeros when nothing can be claimed.
    const char* highlighted;
    // Whether the launch must log a line with the manager's prefix. False is checked too, so sound
    // data must load without a warning.
    bool warned;
};

TEST_F(DailyBonusTest, StoredDatesAndDaysAreReadSafely) {
    // Example: index 3 with flags "1111000" points at a day already claimed, so the highlight
    // moves to slot 4, "0000100". With "1111111" no free day is left and the week counts as
    // complete: it resets if the last claim was on an earlier date, and waits if it was today.
    const StoredCase cases[] = {
        {"no date yet", "", 0, "0000000", true, "1000000", false},
        {"claimed today", "2026-03-01", 1, "1000000", false, "0000000", false},
        {"claimed yesterday", "2026-02-28", 1, "1000000", true, "0100000", false},
        {"a culture's date text counts as never claimed", "3/1/2026", 1, "1000000", true, "0100000", true},
        {"a damaged date counts as never claimed", "2026-03-01x", 1, "1000000", true, "0100000", true},
        {"a date that does not exist", "2026-02-30", 1, "1000000", true, "0100000", true},
        {"a negative day is day 1", "2026-02-28", -3, "0000000", true, "1000000", true},
        {"a day past the week is a complete week, reset on a later day", "2026-02-28", 12, "1111111", true, "1000000",
         true},
        // A clock once set forward: a claim dated after today counts as never claimed.
        {"a complete week claimed on the last day there is resets", "9999-12-31", 7, "1111111", true, "1000000", true},
        {"a claim dated tomorrow", "2026-03-02", 1, "1000000", true, "0100000", true},
        // The day to claim already claimed: it moves on past the claimed days.
        {"a claimed day moves on to the next unclaimed one", "2026-02-28", 3, "1111000", true, "0000100", true},
        {"every later day claimed completes the week, reset on a later day", "2026-02-28", 3, "1111111", true,
         "1000000", true},
        {"every later day claimed, claimed today: the week waits", "2026-03-01", 3, "1111111", false, "0000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The launch of the preceding case closed at the end of its loop pass, so its save cannot
        // bring the file back after this.
        std::filesystem::remove(store);
        {
            // Built directly and not through launch(), which would open the panel and let the
            // manager act on the store before the case's values are in it.
            Launch setup(store, kDay0);
            setup.prefs.SetString("LastClaimDate", c.lastClaimDate);
            setup.prefs.SetInt("CurrentBonusDay", c.bonusDay);
            // Turns the character into 0 or 1. All seven keys are written, so a case fixes the
            // whole week.
            for (int d = 0; d < 7; ++d) setup.prefs.SetInt("BonusClaimed" + std::to_string(d), c.claimedDays[d] - '0');
        }
        auto l = launch(kDay0);
        EXPECT_EQ(l->interactable("Claim"), c.claimable);
        EXPECT_EQ(l->slots("Day"), c.highlighted);
        EXPECT_EQ(l->log("DailyBonusManager:"), c.warned);
        l->press("Claim");
        // A successful claim replaces even a damaged or future date with today's; a refused one
        // leaves the stored text as it was.
        EXPECT_EQ(l->prefs.GetString("LastClaimDate"), c.claimable ? "2026-03-01" : c.lastClaimDate);
    }
}

TEST_F(DailyBonusTest, AClaimIsStoredAsAnIsoDateWhateverTheDeviceCulture) {
    {
        // In en-US the short date would read 3/1/2026 and in de-DE 01.03.2026, so text written in
        // the device's format could not be read back after the switch.
        auto l = launch(kDay0, FastAds(), *Culture::byName("en-US"));
        l->press("Claim");
        EXPECT_EQ(l->prefs.GetString("LastClaimDate"), "2026-03-01");
    }
    // The device's culture changed since: the same day is still claimed.
    auto l = launch(kDay0, FastAds(), *Culture::byName("de-DE"));
    EXPECT_FALSE(l->interactable("Claim"));
    // No warning means that the stored date was read as a date and not merely treated as missing.
    EXPECT_FALSE(l->log("DailyBonusManager:"));
}

// --- the ad bonus ---

bool AdReady(Launch& l) { return l.log("보상형 광고 로드 완료"); }

TEST_F(DailyBonusTest, TheAdBonusPaysOnceADayWhenTheRewardIsEarned) {
    {
        auto l = launch(kDay0);
        // The button depends on the date alone, so it is enabled before an ad has loaded.
        EXPECT_TRUE(l->interactable("Ad"));
        EXPECT_EQ(l->text("AdTxt"), "3M$Obtain!");
        // A press before the load has finished pays nothing, so the test waits here. The log keeps
        // its lines, which is why later waits count them instead of calling AdReady again.
        ASSERT_TRUE(l->runUntil([&] { return AdReady(*l); }));
        l->press("Ad");
        ASSERT_TRUE(l->runUntil([&] { return l->log("보상형 광고 닫힘"); }));
        EXPECT_EQ(Balance(*l), 300);
        EXPECT_EQ(l->prefs.GetInt("totalMoney"), 300);
        EXPECT_EQ(l->prefs.GetString("AdRewardClaimedDate"), "2026-03-01");
        EXPECT_EQ(l->text("AdTxt"), "Claimed");
        EXPECT_FALSE(l->interactable("Ad"));

        // Another ad watched the same day (the next one has loaded) pays nothing.
        ASSERT_TRUE(l->runUntil([&] { return l->tw.world.log().count("보상형 광고 로드 완료") == 2; }));
        // Calls the handler directly because the button is disabled by now; the stored date has to
        // refuse the second payment by itself.
        l->bonus().OnAdRewardButtonClick();
        ASSERT_TRUE(l->runUntil([&] { return l->tw.world.log().count("보상형 광고 닫힘") == 2; }));
        EXPECT_TRUE(l->log("보상 획득: 10 coins"));
        EXPECT_EQ(Balance(*l), 300);
    }
    {
        SCOPED_TRACE("a later launch on the same day");
        auto l = launch(kDay0);
        EXPECT_FALSE(l->interactable("Ad"));
        // The label keeps the scene's own text: a launch that finds the bonus already taken
        // disables the button but does not write "Claimed".
        EXPECT_EQ(l->text("AdTxt"), "scene label");
    }
    {
        SCOPED_TRACE("the next day");
        auto l = launch(kDay0.addDays(1));
        EXPECT_TRUE(l->interactable("Ad"));
        EXPECT_EQ(l->text("AdTxt"), "3M$Obtain!");
    }
}

TEST_F(DailyBonusTest, AnAdClosedBeforeTheRewardLeavesTheBonusForALaterShow) {
    AdsSdkSettings early = FastAds();
    // The simulated ad closes without granting its reward, so closing alone must neither pay nor
    // store the date.
    early.skipReward = true;
    auto l = launch(kDay0, early);
    ASSERT_TRUE(l->runUntil([&] { return AdReady(*l); }));
    l->press("Ad");
    ASSERT_TRUE(l->runUntil([&] { return l->log("보상형 광고 닫힘"); }));
    EXPECT_EQ(Balance(*l), 0);
    EXPECT_TRUE(l->interactable("Ad"));
    EXPECT_EQ(l->text("AdTxt"), "3M$Obtain!");
    EXPECT_EQ(l->prefs.GetString("AdRewardClaimedDate"), "");

    l->sdk.setSettings(FastAds());
    // The first ad is used up; the second load line shows that another one is ready to be shown.
    ASSERT_TRUE(l->runUntil([&] { return l->tw.world.log().count("보상형 광고 로드 완료") == 2; }));
    l->press("Ad");
    ASSERT_TRUE(l->runUntil([&] { return l->tw.world.log().count("보상형 광고 닫힘") == 2; }));
    EXPECT_EQ(Balance(*l), 300);
    EXPECT_EQ(l->text("AdTxt"), "Claimed");
}

TEST_F(DailyBonusTest, TheAdButtonBeforeTheSdkIsReadyPaysNothing) {
    AdsSdkSettings slow = FastAds();
    // A minute is far longer than the few frames this test runs, so the SDK stays uninitialised
    // throughout.
    slow.initDelayMs = 60000;
    auto l = launch(kDay0, slow);
    l->press("Ad");
    EXPECT_TRUE(l->log("보상형 광고 준비되지 않음"));
    EXPECT_EQ(l->sdk.rewardedLoadRequests(), 1);
    // Gives a late callback the chance to pay before the balance is read.
    l->tw.frames(3);
    EXPECT_EQ(Balance(*l), 0);
    EXPECT_TRUE(l->interactable("Ad"));
    EXPECT_EQ(l->text("AdTxt"), "3M$Obtain!");
}

}  // namespace
}  // namespace bonustest
