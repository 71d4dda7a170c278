/*
 * Checks how captions get their text, first on a small table written to a temporary folder, then
 * on the game's own tables. The fixture writes that table and sets the static current language
 * before a test builds its TestWorld on the folder. The tests then change the language and look at
 * what Caption::Get returns or what a shown label says. The last test uses the real assets and
 * looks for missing translations.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Code/services/localization/Caption.h"
#include "Code/services/localization/LocalizationManager.h"
#include "engine/ui/Graphic.h"
#include "tests/support/TestWorld.h"

namespace {
const char* kLanguages[] = {"en", "ko", "ja", "ru", "zh", "de", "fr"};

struct CaptionFixture : ::testing::Test {
    // One folder per test process: ctest runs the cases side by side.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("caption-test-assets-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::create_directories(root / "texts");
        // "only_en" leaves out six languages to exercise the fallback, and "broken" holds a number
        // where an object of languages belongs.
        std::ofstream(root / "texts/t.json") << R"({"start": {"en": "START", "ko": "시작", "ja": "スタート",
            "ru": "СТАРТ", "zh": "开始", "de": "START", "fr": "DÉMARRER"}, "only_en": {"en": "Hello"},
            "broken": 5})";
        LocalizationManager::CurrentLanguage = "en";
    }
    void TearDown() override {
        LocalizationManager::CurrentLanguage = "en";
        std::filesystem::remove_all(root);
    }
};
}  // namespace

TEST_F(CaptionFixture, GetPicksTheCurrentLanguageAndFallsBackToEnglish) {
    TestWorld t(root.string());
    struct Case { const char* language; const char* key; const char* expected; };
    // An unknown language ("xx") or a missing translation ("ja" for "only_en") gives the English
    // text. A missing key or a malformed entry gives an empty string, as does the missing table
    // checked after the loop.
    const Case cases[] = {{"ko", "start", "시작"}, {"fr", "start", "DÉMARRER"}, {"xx", "start", "START"},
                          {"ja", "only_en", "Hello"}, {"ko", "missing", ""}, {"ko", "broken", ""}};
    for (const Case& c : cases) {
        LocalizationManager::CurrentLanguage = c.language;
        EXPECT_EQ(Caption::Get("texts/t.json", c.key), c.expected) << c.language << "/" << c.key;
    }
    EXPECT_EQ(Caption::Get("texts/none.json", "start"), "");
}

TEST_F(CaptionFixture, FillsItsTextEachTimeItsObjectIsShown) {
    TestWorld t(root.string());
    // The label starts out as "START", so the Japanese text seen after the first frame can only
    // have come from the Caption.
    t.loadInline("S", R"({"objects": [{"name": "Label", "components": [
        {"type": "Text", "text": "START"}, {"type": "Caption", "table": "texts/t.json", "key": "start"}]}]})");
    GameObject* label = t.obj("Label");
    ASSERT_NE(label, nullptr);
    // Its first start fills it in the language of the launch.
    LocalizationManager::CurrentLanguage = "ja";
    t.frames(1);
    EXPECT_EQ(label->getComponent<Text>()->text, "スタート");
    LocalizationManager::CurrentLanguage = "ko";
    label->setActive(false);
    label->setActive(true);
    EXPECT_EQ(label->getComponent<Text>()->text, "시작");
    // A text already on screen keeps its language until it is shown again.
    LocalizationManager::CurrentLanguage = "fr";
    t.frames(2);
    EXPECT_EQ(label->getComponent<Text>()->text, "시작");
}

TEST(CaptionTables, EveryEntryOfTheGameHasAllSevenLanguages) {
    const auto dir = std::filesystem::path(COURIER_SOURCE_DIR) / "assets/texts/captions";
    TestWorld t;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const std::string path = "texts/captions/" + file.path().filename().string();
        auto table = t.assets.get<Caption::Table>(path);
        // Stops the test here, because the table is dereferenced next; the gaps below use EXPECT
        // so that one run reports them all.
        ASSERT_TRUE(table) << path;
        for (const auto& [key, languages] : table->entries)
            for (const char* language : kLanguages) {
                auto it = languages.find(language);
                // An empty text counts as lacking too. Get falls back to English for a missing
                // language, so such a gap would otherwise go unnoticed in play.
                EXPECT_TRUE(it != languages.end() && !it->second.empty()) << path << ": " << key << " lacks " << language;
            }
    }
}
