#include "Code/services/localization/LocalizationManager.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"

namespace {
// Tested in this order; a locale code that begins with none of them is English.
constexpr std::array<std::string_view, 6> kLanguagePrefixes = {"ko", "ja", "ru", "zh", "de", "fr"};

// The localization package's selected locale; none when the package is not running.
const Locale* SelectedLocale() {
    const LocalizationSettings* settings = LocalizationSettings::get();
    return settings ? settings->selectedLocale() : nullptr;
}

std::string LanguageOfLocale(std::string_view localeCode) {
    for (std::string_view prefix : kLanguagePrefixes)
        if (localeCode.starts_with(prefix)) return std::string(prefix);
    return "en";
}
}  // namespace

LocalizationManager::LocalizationText::LocalizationText(std::string enIn, std::string koIn, std::string jaIn,
                                                        std::string ruIn, std::string zhIn, std::string deIn,
                                                        std::string frIn)
    : en(std::move(enIn)), ko(std::move(koIn)), ja(std::move(jaIn)), ru(std::move(ruIn)), zh(std::move(zhIn)),
      de(std::move(deIn)), fr(std::move(frIn)) {}

void LocalizationManager::InitLanguageFromLocale() {
    const Locale* locale = SelectedLocale();
    if (!locale) {
        // Before the package has picked a locale the game goes on in the language it has.
        Log::warning("LocalizationManager: 선택된 로케일이 없습니다. 현재 언어를 유지합니다: '" + CurrentLanguage + "'");
        return;
    }
    const std::string& localeCode = locale->code;
    CurrentLanguage = LanguageOfLocale(localeCode);
    Log::info("LocalizationManager: 현재 언어는 '" + localeCode + "' → 내부 언어 코드: '" + CurrentLanguage + "'");
}

std::string LocalizationManager::GetLocalizedText(const LocalizationText& text) {
    if (CurrentLanguage == "ko") return text.ko;
    if (CurrentLanguage == "ja") return text.ja;
    if (CurrentLanguage == "ru") return text.ru;
    if (CurrentLanguage == "zh") return text.zh;
    if (CurrentLanguage == "de") return text.de;
    if (CurrentLanguage == "fr") return text.fr;
    return text.en;
}

void LocalizationManager::InvokeLanguageChanged() {
    if (OnLanguageChanged.listenerCount() > 0) OnLanguageChanged.invoke();
}
