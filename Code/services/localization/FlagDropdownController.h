// The settings screen's language picker: a dropdown of flags. A pick makes
// the flag's locale the localization package's selected locale and keeps its
// code under "lang" (not saved at once), so that the next launch selects it
// again. The game's own language follows the next time it is derived from the
// locale (LocalizationManager::InitLanguageFromLocale, e.g. on every return to
// the lobby); texts already shown stay as they are.
//
// The component starts with the game (it sits on an object that is active at
// launch), so the saved choice is applied at every launch.
//
// Scene fields:
//   dropdown      the Dropdown whose options show the flags
//   flagOptions   list of {languageCode, flagSprite}; option i stands for entry i
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Dropdown;
class Sprite;

// One flag of the picker.
class FlagOption {
public:
    std::string languageCode;  // a locale code the localization package offers, e.g. "ko" or "zh-Hans"
    std::shared_ptr<Sprite> flagSprite;
};

class FlagDropdownController : public Component {
public:
    Ref<Dropdown> dropdown;
    std::vector<FlagOption> flagOptions;

    void start() override;

    void SetupDropdown();
    void ApplySavedLanguage();
    // The dropdown's value-changed listener.
    void OnFlagSelected(int index);
    // Selects the locale `code` once the localization package is ready.
    Routine SetLanguage(std::string code);
};
