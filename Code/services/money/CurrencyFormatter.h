// Money text in the currency of the current language.
//
// Amounts are money units; one unit reads as 10,000 won, yen, yuan, rubles,
// euros or dollars (the same number in every currency). Korean, Japanese and
// Chinese count in ten thousands and hundred millions; the other currencies
// abbreviate with K, M and B.
#pragma once

#include <cstdint>
#include <string>

class GameManager;

class CurrencyFormatter {
public:
    CurrencyFormatter() = delete;

    // The amount written for LocalizationManager::CurrentLanguage.
    static std::string FormatLocalizedMoney(std::int64_t amountInMan);

private:
    // GameManager::FormatKoreanMoney writes the same won text as the Korean formatter.
    friend class GameManager;

    static std::string FormatKoreanMoney(std::int64_t amount);
    static std::string FormatJapaneseYen(std::int64_t amount);
    static std::string FormatChineseYuan(std::int64_t amount);
    static std::string FormatRussianRubles(std::int64_t amount);
    static std::string FormatGermanEuros(std::int64_t amount);
    static std::string FormatFrenchEuros(std::int64_t amount);
    static std::string FormatEnglishDollars(std::int64_t amount);
};
