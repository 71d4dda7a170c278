/*
 * Checks how the game's language is chosen, loaded and changed. A device locale is matched against
 * a list of locales, which comes from the settings file or, if that cannot be used, from the
 * built-in list. The choice is available from construction on, while initialization finishes some
 * frames later. Later selections go through the same list and raise an event when the locale
 * really changes.
 */
#include "engine/locale/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestWorld.h"

namespace {

const std::string kLocalesFile = std::string(COURIER_SOURCE_DIR) + "/assets/settings/locales.json";

// Turns the matched index into a code. The negative "no match" has to be caught before the cast to
// size_t, where it would become a huge index.
std::string selectedFor(const std::string& device, const std::vector<Locale>& locales) {
    int i = LocalizationSettings::matchDeviceLocale(locales, device);
    return i < 0 ? "<none>" : locales[static_cast<size_t>(i)].code;
}

TEST(LocalizationTest, TheFirstSelectionFollowsTheDeviceLocale) {
    const auto builtIn = LocalizationSettings::builtInLocales();
    // The cases point at these lists, so the lists must outlive the table.
    const std::vector<Locale> withTraditional = {{"en", "English"}, {"zh-Hans", "简体中文"}, {"zh-Hant", "繁體中文"}};
    const std::vector<Locale> noEnglish = {{"ko", "한국어"}, {"ja", "日本語"}};
    struct Case {
        const char* device;
        const std::vector<Locale>* locales;
        const char* expected;
    };
    // The best offered match wins: zh-TW gives zh-Hant where that is listed and zh-Hans otherwise.
    // Case, region and an encoding suffix do not matter. An unknown language falls back to
    // English, and where English is not offered to the first entry, here ko.
    const Case cases[] = {
        {"ko-KR", &builtIn, "ko"},          {"ko", &builtIn, "ko"},
        {"zh-Hans", &builtIn, "zh-Hans"},   {"zh-CN", &builtIn, "zh-Hans"},
        {"zh-TW", &builtIn, "zh-Hans"},     {"zh", &builtIn, "zh-Hans"},
        {"zh-TW", &withTraditional, "zh-Hant"}, {"zh-Hant-HK", &withTraditional, "zh-Hant"},
        {"zh_CN.UTF-8", &withTraditional, "zh-Hans"},
        {"en_US.UTF-8", &builtIn, "en"},    {"de-AT", &builtIn, "de"},
        {"fr_CA", &builtIn, "fr"},          {"JA-jp", &builtIn, "ja"},
        {"xx-YY", &builtIn, "en"},          {"C", &builtIn, "en"},
        {"", &builtIn, "en"},               {"pt-BR", &noEnglish, "ko"},
    };
    for (const auto& c : cases) EXPECT_EQ(selectedFor(c.device, *c.locales), c.expected) << c.device;
    EXPECT_EQ(selectedFor("ko-KR", {}), "<none>");

    World world;
    LocalizationSettings none("ko-KR", std::vector<Locale>{});
    // With nothing to choose from the selection is null, so code that accepts an empty list must
    // test it before use.
    EXPECT_EQ(none.selectedLocale(), nullptr);
}

TEST(LocalizationTest, PosixLocaleNamesBecomeLocaleCodes) {
    // The part from '.' or '@' on is cut and the underscore becomes a dash. C, POSIX and an empty
    // name carry no language and become en-US.
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "ko-KR"}, {"de_DE@euro", "de-DE"}, {"zh_TW.Big5", "zh-TW"}, {"en_GB", "en-GB"},
        {"C", "en-US"},           {"C.UTF-8", "en-US"},    {"POSIX", "en-US"},    {"", "en-US"},
    };
    for (const auto& [posix, code] : cases) EXPECT_EQ(LocalizationSettings::deviceLocaleFromPosix(posix), code) << posix;
}

TEST(LocalizationTest, InitializationCompletesAFewFramesAfterStart) {
    TestWorld tw;
    auto& loc = tw.world.addSystem<LocalizationSettings>("ko-KR", kLocalesFile);
    // Fetched before any frame has run; the same operation object must later report completion.
    auto op = loc.initializationOperation();
    ASSERT_NE(loc.selectedLocale(), nullptr);
    EXPECT_EQ(loc.selectedLocale()->code, "ko");  // the device choice is there before initialization
    // One frame short of the limit nothing may be finished yet; the next frame completes both the
    // flag and the operation.
    tw.frames(LocalizationSettings::kInitFrames - 1);
    EXPECT_FALSE(loc.initialized());
    EXPECT_FALSE(op->isDone());
    tw.frames(1);
    EXPECT_TRUE(loc.initialized());
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(LocalizationSettings::get(), &loc);
}

TEST(LocalizationTest, TheSettingsFileListsTheLocalesAndABrokenOneFallsBackToTheBuiltInList) {
    TestWorld tw;
    LocalizationSettings fromFile("en-US", kLocalesFile);
    // The shipped file and the built-in list must stay equal: a locale added to one has to be
    // added to the other.
    EXPECT_EQ(fromFile.availableLocales(), LocalizationSettings::builtInLocales());
    EXPECT_TRUE(tw.world.log().lines().empty());

    const auto dir = std::filesystem::temp_directory_path();
    // Text that is no JSON, an entry without a code, an empty list and a code given twice. Each
    // makes the file unusable as a whole.
    const std::pair<const char*, const char*> broken[] = {
        {"courier-locales-garbage.json", "{ not json"},
        {"courier-locales-shape.json", R"({"locales": [{"name": "no code"}]})"},
        {"courier-locales-empty.json", R"({"locales": []})"},
        {"courier-locales-twice.json", R"({"locales": [{"code": "en"}, {"code": "en"}]})"},
    };
    // This first path is not written below, which covers the missing file.
    std::vector<std::string> paths = {(dir / "courier-locales-missing.json").string()};
    for (const auto& [name, text] : broken) {
        paths.push_back((dir / name).string());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the settings read it.
        std::ofstream(paths.back()) << text;
    }
    for (const auto& path : paths) {
        tw.world.log().clear();
        LocalizationSettings loc("fr-FR", path);
        EXPECT_TRUE(tw.world.log().contains("Locale settings '" + path + "' could not be read")) << path;
        EXPECT_EQ(loc.availableLocales(), LocalizationSettings::builtInLocales()) << path;
        EXPECT_EQ(loc.selectedLocale()->code, "fr");
        // Removing the path that was never created just returns false.
        std::filesystem::remove(path);
    }
}

TEST(LocalizationTest, SelectingALocaleLooksItUpAndRaisesTheChangeOnce) {
    TestWorld tw;
    LocalizationSettings loc("en-US", LocalizationSettings::builtInLocales());
    std::vector<std::string> changes;
    loc.selectedLocaleChanged.addListener([&](const Locale* l) { changes.push_back(l ? l->code : "<null>"); });

    ASSERT_NE(loc.getLocale("ja"), nullptr);
    EXPECT_EQ(loc.getLocale("ja")->name, "日本語");
    // Lookup by code is exact, in case and in length, unlike the matching of device locales.
    EXPECT_EQ(loc.getLocale("JA"), nullptr);
    EXPECT_EQ(loc.getLocale("zh"), nullptr);

    loc.setSelectedLocale(*loc.getLocale("ja"));
    // Codes decide whether it is the same locale; the empty name here makes no difference.
    loc.setSelectedLocale(Locale{"ja", ""});  // the same locale again: no change
    loc.setSelectedLocale(Locale{"pt", "Português"});
    EXPECT_EQ(loc.selectedLocale()->code, "ja");
    // The selection points into the settings' own list, not at the argument, which may be a
    // temporary.
    EXPECT_EQ(loc.selectedLocale(), loc.getLocale("ja"));
    // Of the three calls one raised the event: the repeat and the refused locale stay silent.
    EXPECT_EQ(changes, std::vector<std::string>{"ja"});
    EXPECT_TRUE(tw.world.log().contains("Locale 'pt' is not offered"));
}

}  // namespace
