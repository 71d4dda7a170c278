// Cultures: how numbers and dates are written and read back as text.
//
// The current culture is held by the CultureSettings system of the running
// world; without that system it is the invariant culture (ISO "yyyy-MM-dd"
// dates, "." decimal separator, "-" minus sign). Every writer and reader of
// the same text must use the same culture: a date written under one culture
// does not parse under another with a different date pattern.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

// A calendar date (proleptic Gregorian), without a time of day.
struct Date {
    int year = 1;
    int month = 1;
    int day = 1;

    auto operator<=>(const Date&) const = default;

    // The earliest date there is; texts that do not parse are read as this where a date is needed.
    static constexpr Date earliest() { return {1, 1, 1}; }
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);  // 0 for a month outside 1..12
    bool valid() const;

    Date addDays(int days) const;
    // Days from `from` to `to`: positive when `to` is later.
    static int daysBetween(Date from, Date to);
};

struct Culture {
    std::string name;  // "" for the invariant culture, else a code such as "de-DE"
    std::string decimalSeparator = ".";
    std::string minusSign = "-";
    std::string groupSeparator = ",";
    // Tokens: yyyy (four-digit year), MM / M (month), dd / d (day); anything else is literal.
    std::string datePattern = "yyyy-MM-dd";

    static const Culture& invariant();
    // A few cultures by code: "" or "invariant", "en-US", "de-DE", "fr-FR", "ko-KR", "ja-JP", "ru-RU", "zh-CN".
    static std::optional<Culture> byName(std::string_view code);
    // The culture a device with this locale writes numbers and dates in: the named one, else the one of the
    // locale's language ("de" and "de-AT" give "de-DE", "zh-Hans" gives "zh-CN"), else the invariant culture.
    static Culture ofDeviceLocale(std::string_view code);

    // A date outside 0001-01-01 .. 9999-12-31 is written as the nearer of the two, so the text always parses.
    std::string formatDate(Date d) const;
    // The date in a text written with this culture's pattern. Blanks around the text are allowed, and so is
    // a time of day after the date (" 00:00" or " 00:00:00"), which is ignored. Day and month may have one
    // or two digits, the year has four. Anything else, or a date that does not exist, gives no value.
    std::optional<Date> parseDate(std::string_view text) const;

    // General number text: up to 7 (float) or 15 (double) significant digits, correctly rounded, without
    // trailing zeros or group separators; scientific ("1.5E-07", "1.234568E+07") only for very small or
    // large magnitudes. 0 (and -0) is "0"; NaN is "NaN", infinities "Infinity" and "-Infinity".
    std::string formatFloat(float value) const;
    std::string formatDouble(double value) const;
    std::string formatInteger(std::int64_t value) const;

    // The culture of the running world (invariant without a CultureSettings system). The reference is
    // valid until the next setCurrent.
    static const Culture& current();
    static void setCurrent(Culture culture);

    // Today's local date from the system clock, or the test override of the running world; a clock past
    // the year 9999 gives 9999-12-31.
    static Date today();
    static void setTodayOverride(std::optional<Date> date);

private:
    std::string formatNumber(double value, int precision) const;
};

// Holds the current culture and the test override of today's date.
class CultureSettings : public EngineSystem {
public:
    CultureSettings() : culture_(Culture::invariant()) {}
    explicit CultureSettings(Culture culture) : culture_(std::move(culture)) {}

    const Culture& culture() const { return culture_; }
    void setCulture(Culture culture) { culture_ = std::move(culture); }

    std::optional<Date> todayOverride;

private:
    Culture culture_;
};
