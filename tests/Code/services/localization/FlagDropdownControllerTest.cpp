// The language picker: the flag list, the saved "lang" applied at start, a
// pick through the dropdown's own value-changed event, and codes it cannot use.
#include "Code/services/localization/FlagDropdownController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Code/services/localization/LocalizationManager.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// Positions in this list serve as dropdown values in the tests below: 2 is "ja", 4 is "zh-Hans", 5
// is "de". A code inserted in the middle shifts those expected numbers.
const std::vector<std::string> kFlags = {"en", "ko", "ja", "ru", "zh-Hans", "de", "fr"};

// The picker finds its dropdown by the reference "Flags", a separate object in the same scene.
// That dropdown starts with one text option, so a test can tell the controller's flag list from
// what the scene held.
json PickerScene(const std::vector<std::string>& codes, int sceneValue) {
    json options = json::array();
    for (const auto& code : codes)
        options.push_back({{"languageCode", code}, {"flagSprite", "ui/flags/" + (code == "xx" ? "en" : code) + ".png"}});
    json dropdown = {{"type", "Dropdown"},
                     {"value", sceneValue},
                     {"options", json::array({json{{"text", "scene option"}}})}};
    json picker = {{"type", "FlagDropdownController"}, {"dropdown", json{{"ref", "Flags"}}}, {"flagOptions", options}};
    return json{{"objects", json::array({json{{"name", "Picker"}, {"components", json::array({picker})}},
                                         json{{"name", "Flags"}, {"components", json::array({dropdown})}}})}};
}

// A launch with the device locale ko-KR, the seven locales offered, and an optional saved "lang".
struct PickerWorld {
    // Must stay the first member: the two references below are initialized from tw.world, and
    // members are initialized in the order of their declaration.
    TestWorld tw;
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    LocalizationSettings& package =
        tw.world.addSystem<LocalizationSettings>("ko-KR", LocalizationSettings::builtInLocales());

    explicit PickerWorld(const char* savedLang, const std::vector<std::string>& codes = kFlags, int sceneValue = 0) {
        // The language is static and outlives the world, so it is set here and again in the
        // destructor to keep one case from leaking into the next.
        LocalizationManager::CurrentLanguage = "en";
        // Null leaves the key absent, which is a first launch; "" writes the key with an empty
        // value, which is a different case.
        if (savedLang) prefs.SetString("lang", savedLang);
        prefs.Save();
        // Loaded last, so that the store and the package already exist when the scene's components
        // start.
        tw.loadInline("Main", PickerScene(codes, sceneValue).dump());
    }
    ~PickerWorld() { LocalizationManager::CurrentLanguage = "en"; }
    Dropdown& dropdown() { return *tw.obj("Flags")->getComponent<Dropdown>(); }
    std::string selected() { return package.selectedLocale()->code; }
};

TEST(FlagDropdownController, FirstLaunchListsTheFlagsAndKeepsThePackagesOwnChoice) {
    // The scene value is 1 instead of the default 0, so the check below shows that replacing the
    // options does not reset it.
    PickerWorld w(nullptr, kFlags, 1);
    w.tw.frames(LocalizationSettings::kInitFrames + 2);
    Dropdown& d = w.dropdown();
    ASSERT_EQ(d.options.size(), kFlags.size());
    for (size_t i = 0; i < kFlags.size(); ++i) {
        EXPECT_EQ(d.options[i].text, "");
        ASSERT_NE(d.options[i].image, nullptr);
        EXPECT_EQ(d.options[i].image->path, "ui/flags/" + kFlags[i] + ".png");
    }
    EXPECT_EQ(d.value(), 1) << "the scene's value";
    EXPECT_EQ(w.selected(), "ko");
    EXPECT_FALSE(w.prefs.HasKey("lang"));
}

struct SavedCase {
    const char* saved;
    int value;             // the dropdown's value after start
    const char* selected;  // the package's locale once it is ready
    const char* language;  // CurrentLanguage when the game derives it next
};

TEST(FlagDropdownController, TheSavedLanguageIsSelectedAtStartOnceThePackageIsReady) {
    // For "pt" the dropdown stays at 0, the English flag, while the package keeps "ko": the
    // controller does not move the dropdown to the package's own choice. "zh-Hans" is a locale
    // code, and the game's language derived from it is the shorter "zh".
    const SavedCase cases[] = {
        {"ja", 2, "ja", "ja"},
        {"zh-Hans", 4, "zh-Hans", "zh"},
        {"pt", 0, "ko", "ko"},  // not among the flags: nothing changes
        {"", 0, "ko", "ko"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        PickerWorld w(c.saved);
        // One frame covers the start: the dropdown already shows the saved flag, but the locale
        // changes only after the package's kInitFrames.
        w.tw.frames(1);
        EXPECT_EQ(w.dropdown().value(), c.value);
        EXPECT_EQ(w.selected(), "ko") << "the package is not ready yet";
        w.tw.frames(LocalizationSettings::kInitFrames);
        EXPECT_EQ(w.selected(), c.selected);
        // The default "missing" tells an absent key from the saved empty text of the last case.
        EXPECT_EQ(w.prefs.GetString("lang", "missing"), c.saved);
        EXPECT_EQ(LocalizationManager::CurrentLanguage, "en") << "the game's language waits for its next derivation";
        LocalizationManager::InitLanguageFromLocale();
        EXPECT_EQ(LocalizationManager::CurrentLanguage, c.language);
    }
}

TEST(FlagDropdownController, APickSelectsTheLocaleAndWritesTheKeyWithoutSaving) {
    PickerWorld w(nullptr);
    w.tw.frames(1);
    // Position 5 is "de". The key is written at once, while the locale stays "ko" until the
    // package is ready and then follows the pick.
    w.dropdown().setValue(5);  // picked while the package is still initializing
    EXPECT_EQ(w.prefs.GetString("lang"), "de");
    EXPECT_TRUE(w.prefs.hasUnsavedChanges());
    EXPECT_EQ(w.selected(), "ko");
    w.tw.frames(LocalizationSettings::kInitFrames);
    EXPECT_EQ(w.selected(), "de");

    w.dropdown().setValue(2);  // the package is ready: the pick takes effect at once
    EXPECT_EQ(w.selected(), "ja");
    EXPECT_EQ(w.prefs.GetString("lang"), "ja");
    LocalizationManager::InitLanguageFromLocale();
    EXPECT_EQ(LocalizationManager::CurrentLanguage, "ja");
}

TEST(FlagDropdownController, AFlagTheLocalizationPackageDoesNotOfferChangesNothingButTheKey) {
    PickerWorld w(nullptr, {"en", "xx"});
    w.tw.frames(LocalizationSettings::kInitFrames + 1);
    // Position 1 is "xx", which the package has no locale for: the key is still written, and the
    // selected locale stays "ko".
    w.dropdown().setValue(1);
    w.tw.frames(1);
    EXPECT_EQ(w.selected(), "ko");
    EXPECT_EQ(w.prefs.GetString("lang"), "xx");
    // Only positions 0 and 1 exist here, so 7 is out of range: it is logged and the key keeps its
    // last value.
    w.tw.obj("Picker")->getComponent<FlagDropdownController>()->OnFlagSelected(7);
    EXPECT_TRUE(w.tw.world.log().contains("FlagDropdownController: no flag at position 7"));
    EXPECT_EQ(w.prefs.GetString("lang"), "xx");
}

}  // namespace
