// The game's language and its texts in seven languages.
//
// Every text the player sees in more than one language is built where it is
// used as a LocalizationText and resolved at once with GetLocalizedText. The
// language is a two-letter code derived from the locale that the localization
// package has selected.
#pragma once

#include <string>

#include "engine/scene/Event.h"

class LocalizationManager {
public:
    LocalizationManager() = delete;

    // One text in the seven languages, in this order. Fields may be empty.
    class LocalizationText {
    public:
        LocalizationText(std::string en, std::string ko, std::string ja, std::string ru, std::string zh,
                         std::string de, std::string fr);

        std::string en;
        std::string ko;
        std::string ja;
        std::string ru;
        std::string zh;
        std::string de;
        std::string fr;
    };

    // "en", "ko", "ja", "ru", "zh", "de" or "fr"; "en" until the first derivation.
    // Only InitLanguageFromLocale writes it.
    static inline std::string CurrentLanguage = "en";

    // Raised by InvokeLanguageChanged; nothing in the game listens to it.
    static inline SceneEvent<> OnLanguageChanged;

    // Derives CurrentLanguage from the selected locale's code and logs the result.
    static void InitLanguageFromLocale();
    // The field of text for CurrentLanguage, the en field for any other value.
    static std::string GetLocalizedText(const LocalizationText& text);
    static void InvokeLanguageChanged();
};
