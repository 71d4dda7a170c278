/*
 * Checks that dates and numbers are written and read in the form of each culture, and that the
 * Date arithmetic beneath stays inside the years 1 to 9999. Most tests are tables run against the
 * invariant, German and American cultures. The last test builds a World, because the current
 * culture and today's date are looked up from the running one.
 */
#include "engine/locale/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// Looked up on first use and kept as a copy for the rest of the run. The name must be known, as
// the result is dereferenced straight away.
const Culture& german() {
    static const Culture c = *Culture::byName("de-DE");
    return c;
}
const Culture& american() {
    static const Culture c = *Culture::byName("en-US");
    return c;
}

TEST(CultureTest, DatesRoundTripThroughTheTextOfTheirCulture) {
    struct Case {
        Date date;
        const char* invariantText;
        const char* germanText;
        const char* americanText;
    };
    // The rows cover a leap day and both ends of the calendar. Invariant and German text pads day
    // and month to two digits and the year to four; American text pads nothing, so the first day
    // is "1/1/0001" in none but the padded forms and "1/1/0001" must keep its four-digit year
    // here.
    const Case cases[] = {
        {{2025, 3, 7}, "2025-03-07", "07.03.2025", "3/7/2025"},
        {{2024, 2, 29}, "2024-02-29", "29.02.2024", "2/29/2024"},
        {{1, 1, 1}, "0001-01-01", "01.01.0001", "1/1/0001"},
        {{9999, 12, 31}, "9999-12-31", "31.12.9999", "12/31/9999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture::invariant().formatDate(c.date), c.invariantText);
        EXPECT_EQ(german().formatDate(c.date), c.germanText);
        EXPECT_EQ(american().formatDate(c.date), c.americanText);
        // parseDate returns an optional, and comparing it with a Date is false when it is empty,
        // so a failed parse fails here too.
        EXPECT_EQ(Culture::invariant().parseDate(c.invariantText), c.date) << c.invariantText;
        EXPECT_EQ(german().parseDate(c.germanText), c.date) << c.germanText;
        EXPECT_EQ(american().parseDate(c.americanText), c.date) << c.americanText;
        // Written under one culture, the text is no date under the other.
        EXPECT_EQ(german().parseDate(c.invariantText), std::nullopt) << c.invariantText;
        EXPECT_EQ(Culture::invariant().parseDate(c.germanText), std::nullopt) << c.germanText;
        EXPECT_EQ(american().parseDate(c.germanText), std::nullopt) << c.germanText;
        EXPECT_EQ(Culture::invariant().parseDate(c.americanText), std::nullopt) << c.americanText;
    }
}

// Whatever date is written, under any culture, reads back: a date past the
// four-digit years is written as the last day there is, one before them as the first.
TEST(CultureTest, DatesBeyondTheFourDigitYearsAreWrittenAsTheNearestEndAndReadBack) {
    // The first Date is what gets written, the second what must be read back. Year 10000 is
    // written as 9999-12-31 and year 0 as 0001-01-01; the last row shows that the end itself is
    // left alone.
    const std::pair<Date, Date> cases[] = {
        {{10000, 1, 1}, {9999, 12, 31}}, {{12345, 6, 7}, {9999, 12, 31}}, {{32767, 12, 31}, {9999, 12, 31}},
        {{0, 6, 15}, {1, 1, 1}},          {{-44, 3, 15}, {1, 1, 1}},      {{9999, 12, 31}, {9999, 12, 31}},
    };
    for (const auto& [written, read] : cases) {
        for (const Culture* c : {&Culture::invariant(), &german(), &american()}) {
            // The text is parsed by the culture that wrote it, so the clamping has to hold in each
            // format.
            const std::string text = c->formatDate(written);
            EXPECT_EQ(c->parseDate(text), read) << written.year << " under '" << c->name << "': " << text;
        }
    }
}

TEST(CultureTest, OnlyWholeExistingDatesParse) {
    const Culture& inv = Culture::invariant();
    // Blanks around the text, one-digit months and days and a valid time after a space or T are
    // accepted, and the time is dropped. "10" alone is no time, 25:00 is out of range, a year
    // needs four digits, and 2025 has no 29 February.
    const std::pair<const char*, std::optional<Date>> cases[] = {
        {" 2025-01-05 ", Date{2025, 1, 5}},
        {"2025-1-5", Date{2025, 1, 5}},
        {"2025-01-05 00:00:00", Date{2025, 1, 5}},
        {"2025-01-05 0:00", Date{2025, 1, 5}},
        {"2025-01-05T12:30:00", Date{2025, 1, 5}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"25-01-05", std::nullopt},
        {"2025-01-05x", std::nullopt},
        {"2025-01-05 25:00", std::nullopt},
        {"2025-01-05 10", std::nullopt},
        {"2025/01/05", std::nullopt},
        {"-2025-01-05", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(inv.parseDate(text), expected) << '"' << text << '"';
    // The day comes first in German: this is 1 February, not 2 January.
    EXPECT_EQ(german().parseDate("1.2.2025"), (Date{2025, 2, 1}));
}

TEST(CultureTest, DayArithmeticCrossesMonthAndYearEnds) {
    struct Case {
        Date from;
        int days;
        Date to;
    };
    // 1900 is no leap year, being divisible by 100 but not by 400, so one day after 28 February is
    // 1 March. 2000 is one, so the same walk takes two days. From 1 January 2024 a whole leap year
    // takes 366.
    const Case cases[] = {
        {{2024, 2, 28}, 1, {2024, 2, 29}}, {{2023, 2, 28}, 1, {2023, 3, 1}},   {{1900, 2, 28}, 1, {1900, 3, 1}},
        {{2000, 2, 28}, 2, {2000, 3, 1}},  {{2024, 12, 31}, 1, {2025, 1, 1}},  {{2025, 1, 1}, -1, {2024, 12, 31}},
        {{2025, 3, 31}, 30, {2025, 4, 30}}, {{2024, 1, 1}, 366, {2025, 1, 1}}, {{2025, 6, 15}, 0, {2025, 6, 15}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.addDays(c.days), c.to);
        // The count is positive when the second date is the later one, which makes it the inverse
        // of addDays.
        EXPECT_EQ(Date::daysBetween(c.from, c.to), c.days);
        EXPECT_EQ(Date::daysBetween(c.to, c.from), -c.days);
    }
    EXPECT_LT((Date{2024, 12, 31}), (Date{2025, 1, 1}));
    // The month is compared before the day: 31 January comes before 1 February although 31 is the
    // larger day.
    EXPECT_LT((Date{2025, 1, 31}), (Date{2025, 2, 1}));
    EXPECT_LT(Date::earliest(), (Date{2025, 1, 1}));
    // Kept inside the calendar's range.
    EXPECT_EQ((Date{9999, 12, 30}).addDays(5), (Date{9999, 12, 31}));
    // Going back by the lowest int must stop at the first day; a sum that wrapped round could land
    // on a late date instead.
    EXPECT_EQ(Date::earliest().addDays(std::numeric_limits<int>::min()), Date::earliest());
}

TEST(CultureTest, GeneralNumberTextUsesTheCultureSeparators) {
    const Culture& inv = Culture::invariant();
    // Floats get at most seven significant digits, so 12345678 rounds to 1.234568E+07, while
    // 9999999 still fits without an exponent. On the small side 0.0001 is written out and 0.00001
    // turns to 1E-05. Negative zero loses its sign.
    const std::pair<float, const char*> floats[] = {
        {0.0f, "0"},           {-0.0f, "0"},           {0.5f, "0.5"},         {12.0f, "12"},
        {0.1f, "0.1"},         {-2.25f, "-2.25"},      {1.0f / 3.0f, "0.3333333"}, {123.45f, "123.45"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},  {999999.94f, "999999.9"}, {9999999.0f, "9999999"},
    };
    for (const auto& [v, text] : floats) EXPECT_EQ(inv.formatFloat(v), text) << text;
    EXPECT_EQ(inv.formatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(inv.formatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(german().formatFloat(-0.5f), "-0,5");
    // The decimal separator changes with the culture, the exponent part does not.
    EXPECT_EQ(german().formatFloat(1.5e-7f), "1,5E-07");
    EXPECT_EQ(inv.formatDouble(10.0), "10");
    EXPECT_EQ(inv.formatDouble(0.1), "0.1");
    EXPECT_EQ(inv.formatDouble(2.5), "2.5");
    // The lowest 64-bit value has no positive counterpart in its type, so code that negates first
    // and then prints digits would overflow here.
    EXPECT_EQ(inv.formatInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(inv.formatInteger(42), "42");
}

TEST(CultureTest, ADeviceLocaleGivesTheCultureOfItsLanguage) {
    // The language decides and the region is passed over: de-AT and de_CH both give de-DE, with a
    // dash or an underscore. A language without a culture, such as pt, still yields a usable
    // Culture and not a failure.
    const std::pair<const char*, const char*> cases[] = {
        {"de", "de-DE"},    {"de-AT", "de-DE"}, {"de_CH", "de-DE"}, {"fr-FR", "fr-FR"}, {"fr-CA", "fr-FR"},
        {"ru", "ru-RU"},    {"ja-JP", "ja-JP"}, {"zh-Hans", "zh-CN"}, {"ko-KR", "ko-KR"}, {"en-GB", "en-US"},
        {"en-US", "en-US"}, {"pt-BR", ""},      {"", ""},
    };
    for (const auto& [device, culture] : cases) EXPECT_EQ(Culture::ofDeviceLocale(device).name, culture) << device;
    EXPECT_EQ(Culture::ofDeviceLocale("ru").formatFloat(1.5f), "1,5");
    EXPECT_EQ(Culture::ofDeviceLocale("ja").formatDate({2025, 1, 2}), "2025/01/02");
}

TEST(CultureTest, TheCurrentCultureAndTodayComeFromTheRunningWorld) {
    World world;
    world.log().setEcho(false);
    EXPECT_EQ(Culture::current().name, "");
    // The culture settings are not added yet, so the change is refused with a log line and the
    // culture stays as it was.
    Culture::setCurrent(german());
    EXPECT_EQ(Culture::current().name, "");  // refused without the settings system
    EXPECT_TRUE(world.log().contains("no culture settings are running"));

    world.addSystem<CultureSettings>();
    EXPECT_EQ(Culture::current().decimalSeparator, ".");
    Culture::setCurrent(german());
    EXPECT_EQ(Culture::current().name, "de-DE");
    EXPECT_EQ(Culture::current().formatDate({2025, 1, 2}), "02.01.2025");

    // The clock's date is different on each run, so without an override just its validity can be
    // checked.
    EXPECT_TRUE(Culture::today().valid());
    Culture::setTodayOverride(Date{2025, 12, 31});
    EXPECT_EQ(Culture::today(), (Date{2025, 12, 31}));
    Culture::setTodayOverride(Date{10001, 2, 3});  // a clock set past the calendar
    EXPECT_EQ(Culture::today(), (Date{9999, 12, 31}));
    // Clearing the override hands today() back to the clock.
    Culture::setTodayOverride(std::nullopt);
    EXPECT_TRUE(Culture::today().valid());
}

}  // namespace
