/*
 * Fills the dropdown with flags, applies the saved language at start, and selects and saves a new
 * one on each pick. Positions tie it together: option i is built from flagOptions[i], and both
 * OnFlagSelected and ApplySavedLanguage rely on that. The selection itself runs in the routine
 * SetLanguage, which may wait for the package, so its callers do not learn the outcome.
 */
#include "Code/services/localization/FlagDropdownController.h"

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Sprite.h"

namespace {
const auto optionType = DataType<FlagOption>("FlagOption")
                            .field("languageCode", &FlagOption::languageCode)
                            .field("flagSprite", &FlagOption::flagSprite);

const auto reg = ComponentType<FlagDropdownController>("FlagDropdownController")
                     .field("dropdown", &FlagDropdownController::dropdown)
                     .field("flagOptions", &FlagDropdownController::flagOptions)
                     .method("OnFlagSelected", &FlagDropdownController::OnFlagSelected);

constexpr const char* LangKey = "lang";
}  // namespace

void FlagDropdownController::start() {
    SetupDropdown();
    ApplySavedLanguage();
}

void FlagDropdownController::SetupDropdown() {
    Dropdown* d = dropdown.get();
    if (!d) {
        Log::error("FlagDropdownController: dropdown is not set");
        return;
    }
    // Options left over from the scene would shift the positions against flagOptions.
    d->ClearOptions();
    std::vector<Dropdown::OptionData> flags;
    for (const FlagOption& option : flagOptions) flags.push_back({"", option.flagSprite});
    d->AddOptions(flags);
    // The listener holds a Ref instead of a bare this, because the dropdown may outlive this
    // controller.
    Ref<FlagDropdownController> self = this;
    d->onValueChanged.addListener([self](int index) {
        if (FlagDropdownController* c = self.get()) c->OnFlagSelected(index);
    });
}

void FlagDropdownController::ApplySavedLanguage() {
    const std::string saved = PlayerPrefs::GetString(LangKey, "");
    if (saved.empty()) return;
    for (size_t i = 0; i < flagOptions.size(); ++i) {
        // Codes must match exactly: a saved "zh" does not find "zh-Hans". A saved code that is no
        // longer listed changes nothing.
        if (flagOptions[i].languageCode != saved) continue;
        if (Dropdown* d = dropdown.get()) d->setValue(static_cast<int>(i));
        startRoutine(SetLanguage(saved));
        return;
    }
}

void FlagDropdownController::OnFlagSelected(int index) {
    if (index < 0 || index >= static_cast<int>(flagOptions.size())) {
        Log::warning("FlagDropdownController: no flag at position " + std::to_string(index));
        return;
    }
    const std::string code = flagOptions[static_cast<size_t>(index)].languageCode;
    startRoutine(SetLanguage(code));
    PlayerPrefs::SetString(LangKey, code);
}

// code is taken by value because the routine can suspend, and a reference to the caller's string
// could dangle by the time it resumes.
Routine FlagDropdownController::SetLanguage(std::string code) {
    LocalizationSettings* package = LocalizationSettings::get();
    if (!package) co_return;
    if (!package->initialized()) co_await WaitUntil([package] { return package->initialized(); });
    // A code the package does not offer leaves the selected locale as it was.
    if (const Locale* locale = package->getLocale(code)) package->setSelectedLocale(*locale);
}
