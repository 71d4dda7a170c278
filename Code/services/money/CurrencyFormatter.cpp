#include "Code/services/money/CurrencyFormatter.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Code/services/localization/LocalizationManager.h"
#include "engine/locale/Culture.h"

namespace {
constexpr std::int64_t kManUnit = 10'000;  // currency units in one money unit

// The value of a {0:0.#} field: at most one decimal digit.
struct OneDecimal {
    float value;
};

// The large-unit counting of won, yen and yuan.
struct LargeUnitFormats {
    const char* twoPart;    // {0} hundred millions, {1} ten thousands
    const char* largeOnly;  // {0} hundred millions
    const char* smallOnly;  // {0} ten thousands
};

// The abbreviated rows of rubles, euros and dollars, from the top.
struct AbbreviatedFormats {
    const char* billions;  // null: no billions row
    const char* millions;
    const char* thousands;
    const char* units;
};

const std::string& MinusSign() { return Culture::current().minusSign; }

// A plain decimal integer: no group separators, the culture's minus sign.
std::string IntegerText(std::int64_t n) { return Culture::current().formatInteger(n); }

// The amount without its sign; the most negative amount is one unit short of its magnitude.
std::int64_t Magnitude(std::int64_t amount) {
    return amount == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -amount;
}

// The amount in whole currency units, held at the largest 64-bit value past it.
std::int64_t InCurrencyUnits(std::int64_t amount) {
    std::int64_t v = 0;
    if (__builtin_mul_overflow(amount, kManUnit, &v)) return std::numeric_limits<std::int64_t>::max();
    return v;
}

struct DecimalDigits {
    std::string integerPart;
    std::string fraction;
};

// The magnitude as 7 significant digits, correctly rounded from the float's exact value.
DecimalDigits SevenSignificantDigits(float magnitude) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6).ptr;
    const std::string_view written(text, static_cast<size_t>(end - text));  // d.dddddde+XX
    const size_t e = written.find('e');
    std::string digits(written.substr(0, 1));
    digits += written.substr(2, e - 2);
    int exponent = 0;
    const char* exponentStart = written.data() + e + 1;
    if (*exponentStart == '+') ++exponentStart;
    std::from_chars(exponentStart, end, exponent);
    if (exponent >= 6) return {digits + std::string(static_cast<size_t>(exponent - 6), '0'), ""};
    if (exponent >= 0) {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        return {digits.substr(0, integerDigits), digits.substr(integerDigits)};
    }
    return {"0", std::string(static_cast<size_t>(-exponent - 1), '0') + digits};
}

// Adds one to the last digit of a digit string, carrying as far as needed.
void AddOneInLastPlace(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The 0.# pattern.
std::string OneDecimalText(float value) {
    // 1. seven significant digits;
    const DecimalDigits seven = SevenSignificantDigits(std::fabs(value));
    // 2. cut to tenths, looking only at the second decimal digit;
    const char firstDecimal = seven.fraction.size() > 0 ? seven.fraction[0] : '0';
    const char secondDecimal = seven.fraction.size() > 1 ? seven.fraction[1] : '0';
    std::string tenths = seven.integerPart + firstDecimal;
    if (secondDecimal >= '5') AddOneInLastPlace(tenths);
    // 3. a decimal 0 goes with its point.
    const char decimal = tenths.back();
    tenths.pop_back();
    std::string text = decimal == '0' ? tenths : tenths + Culture::current().decimalSeparator + decimal;
    const bool writtenAsZero = text == "0";
    return value < 0 && !writtenAsZero ? MinusSign() + text : text;
}
}  // namespace

template <> struct fmt::formatter<OneDecimal> {
    // Only the 0.# pattern is written.
    constexpr auto parse(format_parse_context& ctx) {
        constexpr std::string_view pattern = "0.#";
        auto it = ctx.begin();
        for (char c : pattern) {
            if (it == ctx.end() || *it != c) throw format_error("only {0:0.#} is supported");
            ++it;
        }
        return it;
    }
    template <class FormatContext> auto format(const OneDecimal& field, FormatContext& ctx) const {
        const std::string text = OneDecimalText(field.value);
        return std::copy(text.begin(), text.end(), ctx.out());
    }
};

namespace {
// Won, yen and yuan: hundred millions and ten thousands, as plain integers.
std::string FormatLargeUnit(std::int64_t amount, const LargeUnitFormats& formats) {
    // A debt of one hundred million or more keeps its large part: the sign, then the magnitude.
    if (amount <= -kManUnit) return MinusSign() + FormatLargeUnit(Magnitude(amount), formats);
    const std::int64_t q = amount / kManUnit;
    const std::int64_t r = amount - q * kManUnit;
    if (amount >= kManUnit && r >= 1) return fmt::format(fmt::runtime(formats.twoPart), IntegerText(q), IntegerText(r));
    if (amount >= kManUnit) return fmt::format(fmt::runtime(formats.largeOnly), IntegerText(q));
    return fmt::format(fmt::runtime(formats.smallOnly), IntegerText(r));
}

// Rubles, euros and dollars: the first row from the top whose threshold the whole currency units reach.
std::string FormatAbbreviated(std::int64_t amount, const AbbreviatedFormats& formats) {
    // Written like the large-unit currencies: the sign, then the magnitude.
    if (amount <= -kManUnit) return MinusSign() + FormatAbbreviated(Magnitude(amount), formats);
    const std::int64_t v = InCurrencyUnits(amount);
    if (formats.billions && v >= 1'000'000'000)
        return fmt::format(fmt::runtime(formats.billions), OneDecimal{static_cast<float>(v) / 1'000'000'000.0f});
    if (v >= 1'000'000)
        return fmt::format(fmt::runtime(formats.millions), OneDecimal{static_cast<float>(v) / 1'000'000.0f});
    if (v >= 1'000)
        return fmt::format(fmt::runtime(formats.thousands), OneDecimal{static_cast<float>(v) / 1'000.0f});
    return fmt::format(fmt::runtime(formats.units), IntegerText(v));
}
}  // namespace

std::string CurrencyFormatter::FormatLocalizedMoney(std::int64_t amountInMan) {
    const std::string& language = LocalizationManager::CurrentLanguage;
    if (language == "ko") return FormatKoreanMoney(amountInMan);
    if (language == "ja") return FormatJapaneseYen(amountInMan);
    if (language == "zh") return FormatChineseYuan(amountInMan);
    if (language == "ru") return FormatRussianRubles(amountInMan);
    if (language == "de") return FormatGermanEuros(amountInMan);
    if (language == "fr") return FormatFrenchEuros(amountInMan);
    return FormatEnglishDollars(amountInMan);
}

std::string CurrencyFormatter::FormatKoreanMoney(std::int64_t amount) {
    return FormatLargeUnit(amount, {"{0}억 {1}만원", "{0}억", "{0}만원"});
}

std::string CurrencyFormatter::FormatJapaneseYen(std::int64_t amount) {
    return FormatLargeUnit(amount, {"{0}億{1}万円", "{0}億円", "{0}万円"});
}

std::string CurrencyFormatter::FormatChineseYuan(std::int64_t amount) {
    return FormatLargeUnit(amount, {"{0}亿{1}万元", "{0}亿元", "{0}万元"});
}

std::string CurrencyFormatter::FormatRussianRubles(std::int64_t amount) {
    return FormatAbbreviated(amount, {nullptr, "{0:0.#}M₽", "{0:0.#}K₽", "{0}₽"});
}

std::string CurrencyFormatter::FormatGermanEuros(std::int64_t amount) {
    return FormatAbbreviated(amount, {"{0:0.#}B€", "{0:0.#}M€", "{0:0.#}K€", "{0}€"});
}

std::string CurrencyFormatter::FormatFrenchEuros(std::int64_t amount) { return FormatGermanEuros(amount); }

std::string CurrencyFormatter::FormatEnglishDollars(std::int64_t amount) {
    return FormatAbbreviated(amount, {"{0:0.#}B$", "{0:0.#}M$", "{0:0.#}K$", "{0}$"});
}
