/*
 * Derives the game's language from the locale selected in the localization package and looks up
 * texts by it. A typical test adds LocalizationSettings to a World, calls InitLanguageFromLocale,
 * then reads the static CurrentLanguage or that world's log. The derivation takes no world
 * argument and uses the most recently created one, so the order in which worlds are built matters.
 * Selecting a locale, deriving the language and raising OnLanguageChanged are separate steps, and
 * none of them triggers the next. CurrentLanguage and the event are shared by all tests, so each
 * test must leave them as it found them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Code/services/localization/LocalizationManager.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"

namespace {
using LocalizationText = LocalizationManager::LocalizationText;

// Every test starts in the language of a fresh launch and leaves it so.
struct LocalizationManagerTest : ::testing::Test {
    LocalizationManagerTest() { LocalizationManager::CurrentLanguage = "en"; }
    ~LocalizationManagerTest() override {
        LocalizationManager::CurrentLanguage = "en";
        for (const auto& path : files) std::remove(path.c_str());
    }

    // Paths written by LocalesFileOffering; the destructor deletes them, so a file lasts as long
    // as its test.
    std::vector<std::string> files;

    // A locales file offering the one locale `code`, so that the package selects exactly that code.
    std::string LocalesFileOffering(const std::string& code, int index) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the index together keep tests, and the cases within one test, from
        // writing to the same file.
        const std::string path =
            ::testing::TempDir() + test->name() + "-locales-" + std::to_string(index) + ".json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. The code goes into the JSON unescaped and must not contain
        // a quote.
        std::ofstream(path) << R"({"locales": [{"code": ")" << code << R"(", "name": "device"}]})";
        files.push_back(path);
        return path;
    }

    // The lines that the language derivation wrote.
    static std::vector<LogLine> ManagerLines(World& world) {
        // Lines are copied out and filtered by their prefix, so that lines from other parts of the
        // world do not upset the counts.
        std::vector<LogLine> out;
        for (const auto& line : world.log().lines())
            if (line.text.starts_with("LocalizationManager:")) out.push_back(line);
        return out;
    }
};

struct PrefixCase {
    const char* localeCode;
    const char* language;
};

TEST_F(LocalizationManagerTest, LanguageIsTheFirstMatchingPrefixOfTheSelectedLocaleCode) {
    // Only the beginning of the code is compared, with no regard to the hyphen: "zh-Hans" and
    // "zh-TW" both give "zh". A code that matches no prefix, such as "es", gives "en".
    const PrefixCase cases[] = {
        {"ko-KR", "ko"},   {"ko", "ko"},    {"ja-JP", "ja"}, {"ru-RU", "ru"}, {"zh-Hans", "zh"},
        {"zh-TW", "zh"},   {"zh", "zh"},    {"de-AT", "de"}, {"fr-CA", "fr"}, {"en-GB", "en"},
        {"pt-BR", "en"},   {"es", "en"},    {"kok", "ko"},  // Konkani begins with "ko"
        {"KO-KR", "en"},                                    // the prefix test minds letter case
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localeCode);
        World world;
        world.log().setEcho(false);
        auto& settings = world.addSystem<LocalizationSettings>(c.localeCode, LocalesFileOffering(c.localeCode, index++));
        // These two checks guard the setup: if the package selected another locale, the result
        // below would say nothing about this code.
        ASSERT_NE(settings.selectedLocale(), nullptr);
        ASSERT_EQ(settings.selectedLocale()->code, c.localeCode);

        LocalizationManager::CurrentLanguage = "fr";  // whatever came before is replaced
        LocalizationManager::InitLanguageFromLocale();
        EXPECT_EQ(LocalizationManager::CurrentLanguage, c.language);
    }
}

TEST_F(LocalizationManagerTest, DerivationWritesOneInfoLineWithTheLocaleCodeAndTheLanguage) {
    World world;
    world.log().setEcho(false);
    world.addSystem<LocalizationSettings>("ko-KR", LocalesFileOffering("ko-KR", 0));
    LocalizationManager::InitLanguageFromLocale();
    auto lines = ManagerLines(world);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "LocalizationManager: 현재 언어는 'ko-KR' → 내부 언어 코드: 'ko'");

    // An unmatched code is no failure: the same info line, with English.
    World other;
    // The first world is still alive here. The derivation has to read from and log to this newer
    // one, or its log would hold no line.
    other.log().setEcho(false);
    other.addSystem<LocalizationSettings>("pt-BR", LocalesFileOffering("pt-BR", 1));
    LocalizationManager::InitLanguageFromLocale();
    lines = ManagerLines(other);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "LocalizationManager: 현재 언어는 'pt-BR' → 내부 언어 코드: 'en'");
}

TEST_F(LocalizationManagerTest, LanguageFollowsANewlySelectedLocaleOnlyAtTheNextDerivation) {
    World world;
    world.log().setEcho(false);
    // The built-in list has "ko" for the device locale "ko-KR", and the language derived from it
    // is "ko" too.
    auto& settings = world.addSystem<LocalizationSettings>("ko-KR", LocalizationSettings::builtInLocales());
    LocalizationManager::InitLanguageFromLocale();
    ASSERT_EQ(LocalizationManager::CurrentLanguage, "ko");

    settings.setSelectedLocale(Locale{"fr", "Français"});
    EXPECT_EQ(LocalizationManager::CurrentLanguage, "ko");
    LocalizationManager::InitLanguageFromLocale();
    EXPECT_EQ(LocalizationManager::CurrentLanguage, "fr");
}

TEST_F(LocalizationManagerTest, MissingSelectedLocaleKeepsTheCurrentLanguage) {
    World world;
    world.log().setEcho(false);
    // The language is first brought to "ja", which is neither the launch value "en" nor the "ko"
    // of the next world's device locale. Keeping it can then be told from a reset and from a
    // fallback to the device.
    world.addSystem<LocalizationSettings>("ja-JP", LocalizationSettings::builtInLocales());
    LocalizationManager::InitLanguageFromLocale();
    ASSERT_EQ(LocalizationManager::CurrentLanguage, "ja");

    {
        World noLocales;  // a package that offers no locale selects none
        noLocales.log().setEcho(false);
        auto& settings = noLocales.addSystem<LocalizationSettings>("ko-KR", std::vector<Locale>{});
        ASSERT_EQ(settings.selectedLocale(), nullptr);
        LocalizationManager::InitLanguageFromLocale();
        EXPECT_EQ(LocalizationManager::CurrentLanguage, "ja");
        // A missing locale is reported by a single warning, in place of the usual info line.
        const auto lines = ManagerLines(noLocales);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
    }
    {
        World noPackage;  // a world without the localization package at all
        noPackage.log().setEcho(false);
        LocalizationManager::InitLanguageFromLocale();
        EXPECT_EQ(LocalizationManager::CurrentLanguage, "ja");
    }
}

TEST_F(LocalizationManagerTest, TextIsTheFieldOfTheCurrentLanguageAndEnglishForAnyOtherValue) {
    // The arguments go in the order English, Korean, Japanese, Russian, Chinese, German, French,
    // which is not the order of the flag list in the language picker.
    const LocalizationText area("Area", "지역", "地域", "Регион", "地区", "Gebiet", "Région");
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "Area"},   {"ko", "지역"},     {"ja", "地域"},    {"ru", "Регион"}, {"zh", "地区"},
        {"de", "Gebiet"}, {"fr", "Région"},
        {"", "Area"},     {"pt", "Area"},     {"KO", "Area"},    {"ko-KR", "Area"}, {"zh-Hans", "Area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // No world is needed: the lookup depends on this value alone. It compares the whole code,
        // unlike the derivation's prefix test, so "ko-KR" and "zh-Hans" give English here.
        LocalizationManager::CurrentLanguage = c.language;
        EXPECT_EQ(LocalizationManager::GetLocalizedText(area), c.text);
    }
}

TEST_F(LocalizationManagerTest, BeforeTheFirstDerivationTextsAreEnglish) {
    const LocalizationText price("Price", "가격", "価格", "Цена", "价格", "Preis", "Prix");
    EXPECT_EQ(LocalizationManager::CurrentLanguage, "en");
    EXPECT_EQ(LocalizationManager::GetLocalizedText(price), "Price");
}

TEST_F(LocalizationManagerTest, EmptyFieldOfTheCurrentLanguageIsReturnedWithoutFallback) {
    // The second and fifth fields, Korean and Chinese, are empty. The Japanese one is filled and
    // shows that the same object still yields its other texts.
    const LocalizationText text("Obtain!", "", "獲得!", "Получено!", "", "Erhalten!", "Obtenu!");
    LocalizationManager::CurrentLanguage = "ko";
    EXPECT_EQ(LocalizationManager::GetLocalizedText(text), "");
    LocalizationManager::CurrentLanguage = "zh";
    EXPECT_EQ(LocalizationManager::GetLocalizedText(text), "");
    LocalizationManager::CurrentLanguage = "ja";
    EXPECT_EQ(LocalizationManager::GetLocalizedText(text), "獲得!");
}

TEST_F(LocalizationManagerTest, LanguageChangedIsRaisedOnlyByItsInvokeAndOnlyWithSubscribers) {
    LocalizationManager::InvokeLanguageChanged();  // no subscriber: nothing happens

    World world;
    world.log().setEcho(false);
    world.addSystem<LocalizationSettings>("de-DE", LocalizationSettings::builtInLocales());
    int raised = 0;
    // The event is static and the listener holds a reference to the local counter, so it has to be
    // removed before this test ends.
    const int id = LocalizationManager::OnLanguageChanged.addListener([&] { ++raised; });
    LocalizationManager::InitLanguageFromLocale();
    // The derivation has just moved the language from "en" to "de", yet the listener was not
    // called.
    EXPECT_EQ(raised, 0);
    LocalizationManager::InvokeLanguageChanged();
    EXPECT_EQ(raised, 1);
    LocalizationManager::OnLanguageChanged.removeListener(id);
    LocalizationManager::InvokeLanguageChanged();
    EXPECT_EQ(raised, 1);
}
}  // namespace
