// Walks the screens of the real main scene in each of the seven languages and
// checks that every text shown is in that language: a text with a Caption shows
// its table entry, and no other text shows the same Latin-letter words as in
// English (that would be an English literal left in a screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <regex>
#include <string>

#include "Code/services/localization/Caption.h"
#include "Code/services/localization/LocalizationManager.h"
#include "engine/ui/Graphic.h"
#include "tests/Code/game/ScreenWalk.h"

namespace {

struct Shown {
    std::string text;
    bool hasCaption = false;
    std::string captionEntry;  // the caption table's entry in the current language
};
using ScreenTexts = std::map<std::string, Shown>;  // "screen | object path" -> what it shows

void Collect(RealGame& game, const std::string& screen, ScreenTexts& out) {
    for (Text* t : game.world.findObjectsOfType<Text>()) {
        if (t->text.empty() || !t->enabled()) continue;
        const Caption* caption = t->getComponent<Caption>();
        out[screen + " | " + t->gameObject().path()] = {t->text, caption != nullptr,
                                                        caption ? Caption::Get(caption->table, caption->key) : ""};
    }
}

ScreenTexts Walk(const std::string& locale) {
    RealGame game(locale);
    ScreenTexts texts;
    screenwalk::Walk(game, [&](const std::string& screen) { Collect(game, screen, texts); });
    return texts;
}

// Words a language writes as English does, in the texts the game builds in code.
bool SameWordInLanguage(const std::string& language, const std::string& s) {
    static const std::map<std::string, std::regex> kSame = {
        {"de", std::regex(R"(^Zone [0-9]+/[0-9]+$|^[0-9]+zombies$)")},
        {"fr", std::regex(R"(^Zone [0-9]+/[0-9]+$|^[0-9]+zombies$)")}};
    const auto it = kSame.find(language);
    return it != kSame.end() && std::regex_match(s, it->second);
}

// Texts the game reads from that language's own text asset (the hired drivers' names, for one).
bool FromLanguageAsset(const std::string& language, const std::string& s) {
    static std::map<std::string, std::string> assets;
    auto it = assets.find(language);
    if (it == assets.end()) {
        std::ifstream in(std::string(COURIER_SOURCE_DIR) + "/assets/texts/avatars/avatar_" + language + ".csv");
        std::stringstream all;
        all << in.rdbuf();
        it = assets.emplace(language, all.str()).first;
    }
    return !s.empty() && it->second.find(s) != std::string::npos;
}

bool HasLatinLetters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// Texts the game shows the same in every language: number-only texts and the money
// amounts' unit letters, the pause glyph and the close cross.
bool SameInEveryLanguage(const std::string& s) {
    static const std::regex kFixed(R"(^[-+0-9.,:/ ]*[KMB]?\$?$|^II$|^X$)");
    return std::regex_match(s, kFixed);
}

}  // namespace

TEST(ScreenTexts, EveryShownTextFollowsTheLanguage) {
    const ScreenTexts english = Walk("en-US");
    ASSERT_GT(english.size(), 40u);
    for (const char* locale : {"ko-KR", "ja-JP", "ru-RU", "zh-CN", "de-DE", "fr-FR"}) {
        const ScreenTexts shown = Walk(locale);
        const std::string language = LocalizationManager::CurrentLanguage;
        for (const auto& [where, s] : shown) {
            if (s.hasCaption) {
                EXPECT_EQ(s.text, s.captionEntry) << locale << ": " << where;
                continue;
            }
            const auto en = english.find(where);
            if (en == english.end() || en->second.text != s.text) continue;
            EXPECT_FALSE(HasLatinLetters(s.text) && !SameInEveryLanguage(s.text) && !SameWordInLanguage(language, s.text) &&
                         !FromLanguageAsset(language, s.text))
                << locale << ": " << where << " shows the English \"" << s.text << "\"";
        }
        EXPECT_EQ(language, std::string(locale).substr(0, 2));
    }
}
