/*
 * Writes dates and numbers as text for one culture and reads dates back. formatDate and parseDate
 * walk the same datePattern through forEachToken, so text made with a pattern is read by the same
 * sequence of tokens. Floats and doubles share formatNumber, which builds its result from
 * correctly rounded decimal digits. The current culture and the override of today live in the
 * running world's CultureSettings, looked up on each call: without it, reads fall back to the
 * invariant culture and the system clock, while attempts to change them are logged and dropped.
 */
#include "engine/locale/Culture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// ---------------------------------------------------------------- dates

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr Date kLatest{9999, 12, 31};

// Days since 1970-01-01, negative before it. The date must be valid, since chrono gives no
// specified result for a month outside 1..12; addDays and daysBetween check that first.
std::int64_t serial(Date d) {
    const year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                             std::chrono::day{static_cast<unsigned>(d.day)}};
    return sys_days{ymd}.time_since_epoch().count();
}

Date fromSerial(std::int64_t days) {
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The calendar the game writes ends where a four-digit year does: a date
// beyond either end (a clock set past 9999) is taken as that end, so that
// every date written reads back.
Date WithinCalendar(Date d) {
    // Comparing years is enough because the two ends are the last and first day of their years:
    // 10000-01-01 becomes 9999-12-31 and 0000-06-15 becomes 0001-01-01.
    if (d.year > kLatest.year) return kLatest;
    if (d.year < Date::earliest().year) return Date::earliest();
    return d;
}

}  // namespace

bool Date::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Date::daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index. The 0 also makes valid() refuse a bad month without a test of its
    // own, as no day is both at least 1 and at most 0.
    if (m < 1 || m > 12) return 0;
    return (m == 2 && isLeapYear(y)) ? 29 : kDays[m - 1];
}

bool Date::valid() const {
    return year >= 1 && year <= 9999 && day >= 1 && day <= daysInMonth(year, month);
}

// The result stays between 0001-01-01 and 9999-12-31. An invalid date is returned unchanged.
Date Date::addDays(int days) const {
    if (!valid()) return *this;
    // The sum is made in 64 bits, so even the largest int cannot overflow it, and it is clamped as
    // a day count before it becomes a date again: 9999-12-30 plus 5 gives 9999-12-31.
    const std::int64_t target =
        std::clamp<std::int64_t>(serial(*this) + days, serial(earliest()), serial(kLatest));
    return fromSerial(target);
}

// An invalid date gives 0, the same as two equal dates, so a caller that must tell them apart
// checks valid() itself. The whole calendar spans under four million days, which fits an int. From
// 2024-02-28 to 2024-03-01 is 2.
int Date::daysBetween(Date from, Date to) {
    if (!from.valid() || !to.valid()) return 0;
    return static_cast<int>(serial(to) - serial(from));
}

// ---------------------------------------------------------------- cultures

const Culture& Culture::invariant() {
    static const Culture kInvariant{};
    return kInvariant;
}

// Codes match exactly, letter case included. The initializers follow the member order: name,
// decimal separator, minus sign, group separator, date pattern.
std::optional<Culture> Culture::byName(std::string_view code) {
    if (code.empty() || code == "invariant") return invariant();
    if (code == "en-US") return Culture{"en-US", ".", "-", ",", "M/d/yyyy"};
    if (code == "de-DE") return Culture{"de-DE", ",", "-", ".", "dd.MM.yyyy"};
    // U+202F is the narrow no-break space, three bytes in UTF-8, so a separator can be longer than
    // one char.
    if (code == "fr-FR") return Culture{"fr-FR", ",", "-", "\u202f", "dd/MM/yyyy"};
    if (code == "ko-KR") return Culture{"ko-KR", ".", "-", ",", "yyyy-MM-dd"};
    if (code == "ja-JP") return Culture{"ja-JP", ".", "-", ",", "yyyy/MM/dd"};
    if (code == "ru-RU") return Culture{"ru-RU", ",", "-", "\u00a0", "dd.MM.yyyy"};
    if (code == "zh-CN") return Culture{"zh-CN", ".", "-", ",", "yyyy/M/d"};
    return std::nullopt;
}

Culture Culture::ofDeviceLocale(std::string_view code) {
    std::string name(code);
    std::replace(name.begin(), name.end(), '_', '-');
    if (auto exact = byName(name)) return *exact;
    // Without a dash, find gives npos and the whole name is the language. "de_AT" has become
    // "de-AT", is unknown by name, and is matched here as "de".
    const std::string language = name.substr(0, name.find('-'));
    // Each code listed must also be known to byName, because its result is dereferenced unchecked.
    for (const char* known : {"en-US", "de-DE", "fr-FR", "ko-KR", "ja-JP", "ru-RU", "zh-CN"})
        if (std::string_view(known).substr(0, 2) == language) return *byName(known);
    return invariant();
}

namespace {

// Splits a date pattern into tokens: "yyyy", "MM", "M", "dd", "d" or one literal character.
template <class F> void forEachToken(std::string_view pattern, F&& f) {
    // "dd.MM.yyyy" gives "dd", ".", "MM", ".", "yyyy". A multi-byte literal arrives one byte at a
    // time, which suits both callers as they append or compare in order. A run such as "MMM" is no
    // known token, so both treat it as literal text.
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        size_t n = 1;
        if (c == 'y' || c == 'M' || c == 'd') {
            while (i + n < pattern.size() && pattern[i + n] == c) ++n;
        }
        f(pattern.substr(i, n));
        i += n;
    }
}

// Unlike std::isdigit, this does not depend on the C locale and accepts negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads between minDigits and maxDigits digits at pos.
bool readNumber(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int& out) {
    size_t n = 0;
    int v = 0;
    while (n < maxDigits && pos + n < text.size() && isDigit(text[pos + n])) {
        v = v * 10 + (text[pos + n] - '0');
        ++n;
    }
    // pos and out are written only after this check, so a failed read leaves both as they were.
    if (n < minDigits) return false;
    pos += n;
    out = v;
    return true;
}

}  // namespace

std::string Culture::formatDate(Date date) const {
    const Date d = WithinCalendar(date);
    std::string out;
    forEachToken(datePattern, [&](std::string_view tok) {
        if (tok == "yyyy") out += fmt::format("{:04}", d.year);
        else if (tok == "MM") out += fmt::format("{:02}", d.month);
        else if (tok == "M") out += fmt::format("{}", d.month);
        else if (tok == "dd") out += fmt::format("{:02}", d.day);
        else if (tok == "d") out += fmt::format("{}", d.day);
        else out += tok;
    });
    return out;
}

std::optional<Date> Culture::parseDate(std::string_view text) const {
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    // Parts start at 0, so one that the pattern never sets makes valid() refuse the date.
    Date d{0, 0, 0};
    bool ok = true;
    // pos never passes text.size(), as substr requires. At the end of the text substr gives an
    // empty view, so a missing literal fails.
    forEachToken(datePattern, [&](std::string_view tok) {
        // forEachToken cannot be stopped early; after a failure the remaining tokens are skipped
        // here.
        if (!ok) return;
        if (tok == "yyyy") ok = readNumber(text, pos, 4, 4, d.year);
        else if (tok == "MM" || tok == "M") ok = readNumber(text, pos, 1, 2, d.month);
        else if (tok == "dd" || tok == "d") ok = readNumber(text, pos, 1, 2, d.day);
        else if (text.substr(pos, tok.size()) == tok) pos += tok.size();
        else ok = false;
    });
    // Checked after all tokens, since the day may come before its month: "31.02.2024" reads token
    // by token but is no date.
    if (!ok || !d.valid()) return std::nullopt;
    // An optional time of day: blank or 'T', then H:mm or H:mm:ss.
    if (pos < text.size() && (isBlank(text[pos]) || text[pos] == 'T')) {
        // A separate cursor: if no hour follows, pos stays at the blank or 'T'. Trailing blanks
        // are then skipped below, while "2024-01-02T" is refused as leftover text.
        size_t p = pos + 1;
        while (p < text.size() && isBlank(text[p])) ++p;
        int h = 0, m = 0, s = 0;
        if (readNumber(text, p, 1, 2, h)) {
            if (p >= text.size() || text[p] != ':') return std::nullopt;
            ++p;
            if (!readNumber(text, p, 2, 2, m)) return std::nullopt;
            if (p < text.size() && text[p] == ':') {
                ++p;
                if (!readNumber(text, p, 2, 2, s)) return std::nullopt;
            }
            // Two digits can read as high as 99, so the ranges need their own check.
            if (h > 23 || m > 59 || s > 59) return std::nullopt;
            pos = p;
        }
    }
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos != text.size()) return std::nullopt;
    return d;
}

// Widening to double is exact, and rounding to 7 digits hides the float's binary tail: 0.1f is
// 0.10000000149... and is written "0.1".
std::string Culture::formatFloat(float value) const { return formatNumber(static_cast<double>(value), 7); }
std::string Culture::formatDouble(double value) const { return formatNumber(value, 15); }

std::string Culture::formatInteger(std::int64_t value) const {
    if (value >= 0) return fmt::format("{}", value);
    // Written from the unsigned magnitude so that the smallest value has its digits too.
    const auto magnitude = static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value);
    return minusSign + fmt::format("{}", magnitude);
}

std::string Culture::formatNumber(double value, int precision) const {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : minusSign + "Infinity";
    // Also true for -0.0, so no minus sign is written for it.
    if (value == 0) return "0";
    // "d.dddddde±XX": the digits correctly rounded to `precision` significant ones.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    const std::string_view s(buf);
    // Only digits before the 'e' are kept, which drops the decimal point whatever character the C
    // locale uses for it.
    const size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (isDigit(c)) digits += c;
    // The exponent is taken after rounding: 999999999999999.9 at 15 digits prints as
    // 1.00000000000000e+15, so it is written "1E+15".
    int exponent = std::atoi(buf + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? minusSign : std::string();
    // With 7 digits, 1234567 (exponent 6) stays plain and 12345678 becomes "1.234568E+07"; 0.0001
    // stays plain and 0.00001 becomes "1E-05".
    if (exponent >= precision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += decimalSeparator + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += fmt::format("{:02}", exponent < 0 ? -exponent : exponent);
        return out;
    }
    if (exponent >= 0) {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        // Puts back the zeros stripped above: 1200 has digits "12" and exponent 3, so two zeros
        // are added.
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + decimalSeparator + digits.substr(intDigits);
        }
    } else {
        // 0.0012 has digits "12" and exponent -3, so two zeros go between the separator and the
        // digits.
        out += "0" + decimalSeparator + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

// ---------------------------------------------------------------- current culture and today

namespace {
CultureSettings* settings() {
    World* w = World::currentOrNull();
    return w ? w->system<CultureSettings>() : nullptr;
}
}  // namespace

const Culture& Culture::current() {
    CultureSettings* s = settings();
    return s ? s->culture() : invariant();
}

void Culture::setCurrent(Culture culture) {
    if (CultureSettings* s = settings()) {
        // The move happens only on this returning path, so culture.name is still intact for the
        // error below.
        s->setCulture(std::move(culture));
        return;
    }
    Log::error(fmt::format("Culture '{}' cannot be made current: no culture settings are running", culture.name));
}

Date Culture::today() {
    if (CultureSettings* s = settings(); s && s->todayOverride) return WithinCalendar(*s->todayOverride);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fails when the year does not fit its int field.
    if (!localtime_r(&now, &local)) return Date::earliest();
    return WithinCalendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// No value hands today() back to the system clock. The date is stored as given; today() brings it
// into the calendar when it is read.
void Culture::setTodayOverride(std::optional<Date> date) {
    if (CultureSettings* s = settings()) {
        s->todayOverride = date;
        return;
    }
    Log::error("Today's date cannot be overridden: no culture settings are running");
}
