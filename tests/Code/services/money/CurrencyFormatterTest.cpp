/*
 * Formats money amounts in the game's languages and compares the exact texts. An amount counts
 * units of 10,000: Korean, Japanese and Chinese write that count directly and start a larger unit
 * at 10,000 of them, while the other languages multiply by 10,000 and shorten the result with K, M
 * or B. FormatLocalizedMoney takes only the amount; the language comes from the static
 * CurrentLanguage, which the tests set before the call. The decimal separator and minus sign come
 * from the culture of the current world, and only the last test creates one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Code/services/localization/LocalizationManager.h"
#include "Code/services/money/CurrencyFormatter.h"
#include "engine/core/World.h"
#include "engine/locale/Culture.h"

namespace {
// One amount in every currency.
struct MoneyCase {
    // In units of 10,000: 150 stands for 1,500,000 and reads "150만원" or "1.5M$".
    std::int64_t amount;
    const char* won;
    const char* yen;
    const char* yuan;
    const char* rubles;
    const char* euros;
    const char* dollars;
};

struct CurrencyFormatterTest : ::testing::Test {
    CurrencyFormatterTest() { LocalizationManager::CurrentLanguage = "en"; }
    ~CurrencyFormatterTest() override { LocalizationManager::CurrentLanguage = "en"; }

    // Checks the case in every language the game has, and in two it does not (dollars).
    static void ExpectInEveryLanguage(const MoneyCase& c) {
        // German and French share the euro text. "en", the unknown "pt" and the empty code share
        // the dollar text, since dollars are the fallback.
        const struct {
            const char* language;
            const char* text;
        } expected[] = {{"ko", c.won},    {"ja", c.yen},   {"zh", c.yuan},    {"ru", c.rubles}, {"de", c.euros},
                        {"fr", c.euros},  {"en", c.dollars}, {"pt", c.dollars}, {"", c.dollars}};
        for (const auto& e : expected) {
            SCOPED_TRACE(std::string("language '") + e.language + "', amount " + std::to_string(c.amount));
            LocalizationManager::CurrentLanguage = e.language;
            EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(c.amount), e.text);
        }
    }
};

TEST_F(CurrencyFormatterTest, AmountsInEveryLanguage) {
    // Worked example: 12'345 is 1 large unit and 2345 small ones, "1억 2345만원", with a space in
    // Korean only. A remainder of 0 drops the small part, so 20'000 is "2억". In dollars 123'456
    // becomes 1,234,560,000, which is "1.2B$", while rubles stay in millions with "1234.6M₽".
    const MoneyCase cases[] = {
        {0, "0만원", "0万円", "0万元", "0₽", "0€", "0$"},
        {1, "1만원", "1万円", "1万元", "10K₽", "10K€", "10K$"},
        {99, "99만원", "99万円", "99万元", "990K₽", "990K€", "990K$"},
        {150, "150만원", "150万円", "150万元", "1.5M₽", "1.5M€", "1.5M$"},
        {1'234, "1234만원", "1234万円", "1234万元", "12.3M₽", "12.3M€", "12.3M$"},
        // 99.99 million: the one-decimal pattern carries to 100
        {9'999, "9999만원", "9999万円", "9999万元", "100M₽", "100M€", "100M$"},
        {10'000, "1억", "1億円", "1亿元", "100M₽", "100M€", "100M$"},
        // the float quotient 123.4499969... reads 123.4500 in seven digits, so 123.5
        {12'345, "1억 2345만원", "1億2345万円", "1亿2345万元", "123.5M₽", "123.5M€", "123.5M$"},
        // rubles have no billions row
        {100'000, "10억", "10億円", "10亿元", "1000M₽", "1B€", "1B$"},
        {123'456, "12억 3456만원", "12億3456万円", "12亿3456万元", "1234.6M₽", "1.2B€", "1.2B$"},
        {20'000, "2억", "2億円", "2亿元", "200M₽", "200M€", "200M$"},
        {500, "500만원", "500万円", "500万元", "5M₽", "5M€", "5M$"},
        // above -10,000 the small-unit and units rows keep the minus sign
        {-5, "-5만원", "-5万円", "-5万元", "-50000₽", "-50000€", "-50000$"},
        {-9'999, "-9999만원", "-9999万円", "-9999万元", "-99990000₽", "-99990000€", "-99990000$"},
        // the largest amount the game holds; rubles keep seven significant digits
        {2'147'483'647, "214748억 3647만원", "214748億3647万円", "214748亿3647万元", "21474840M₽", "21474.8B€",
         "21474.8B$"},
        // quotient exactly 10000005: seven digits round half to even (10000000), not up
        {1'000'000'455, "100000억 455만원", "100000億455万円", "100000亿455万元", "10000000M₽", "10000B€",
         "10000B$"},
    };
    for (const auto& c : cases) ExpectInEveryLanguage(c);
}

TEST_F(CurrencyFormatterTest, AmountsOfMinusTenThousandOrLessKeepTheirLargePart) {
    // From -10'000 down, negative amounts are shortened like positive ones. The minus sign is
    // written once, in front, and the remainder carries none: -12'345 gives "-1억 2345만원". One step
    // above, -9'999 is still written out in full.
    const MoneyCase cases[] = {
        {-10'000, "-1억", "-1億円", "-1亿元", "-100M₽", "-100M€", "-100M$"},
        {-12'345, "-1억 2345만원", "-1億2345万円", "-1亿2345万元", "-123.5M₽", "-123.5M€", "-123.5M$"},
        {-123'456, "-12억 3456만원", "-12億3456万円", "-12亿3456万元", "-1234.6M₽", "-1.2B€", "-1.2B$"},
        {-2'147'483'648, "-214748억 3648만원", "-214748億3648万円", "-214748亿3648万元", "-21474840M₽",
         "-21474.8B€", "-21474.8B$"},
    };
    for (const auto& c : cases) ExpectInEveryLanguage(c);
}

TEST_F(CurrencyFormatterTest, SixtyFourBitLimitsAreWrittenWithoutOverflow) {
    // Far beyond any balance: the currency units are held at the largest 64-bit value.
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // The smallest value has no positive counterpart in 64 bits. Its digits end in 5808, but the
    // expected text ends in 5807: the magnitude is held at the largest value, so both limits show
    // the same digits.
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const MoneyCase cases[] = {
        {kMax, "922337203685477억 5807만원", "922337203685477億5807万円", "922337203685477亿5807万元",
         "9223372000000M₽", "9223372000B€", "9223372000B$"},
        {kMin, "-922337203685477억 5807만원", "-922337203685477億5807万円", "-922337203685477亿5807万元",
         "-9223372000000M₽", "-9223372000B€", "-9223372000B$"},
    };
    for (const auto& c : cases) ExpectInEveryLanguage(c);
}

TEST_F(CurrencyFormatterTest, BeforeTheFirstLanguageDerivationMoneyIsInDollars) {
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(150), "1.5M$");
}

TEST_F(CurrencyFormatterTest, DecimalSeparatorAndMinusSignComeFromTheCurrentCulture) {
    World world;
    world.log().setEcho(false);
    // A copy, so that changing the minus sign leaves the named culture as it is.
    Culture culture = *Culture::byName("de-DE");
    // A sign other than the ASCII hyphen, so a hyphen written directly by the formatter would fail
    // the comparisons below.
    culture.minusSign = "\u2212";
    world.addSystem<CultureSettings>(culture);

    LocalizationManager::CurrentLanguage = "de";
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(12'345), "123,5M€");
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(150), "1,5M€");
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(100'000), "1B€");  // no separator without a decimal
    // -5 times 10,000 is written in full, with the culture's minus sign and no group separator.
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(-5), "\u221250000€");
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(-12'345), "\u2212123,5M€");
    // The culture stays German while the language turns Korean: the minus sign follows the culture
    // and not the language.
    LocalizationManager::CurrentLanguage = "ko";
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(-5), "\u22125만원");
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(-12'345), "\u22121억 2345만원");
    EXPECT_EQ(CurrencyFormatter::FormatLocalizedMoney(12'345), "1억 2345만원");  // no group separator
}
}  // namespace
