// The captions call each thing of the game by one word per language: the
// defence mode, the step (difficulty tier), the area, the zone and a car's
// tuning level. Each thing has its word per language; a screen whose own game
// texts call the thing by another word uses that word instead (the end screen
// says "Step", the drivers screen "stage" and "Defense"; the tuning screen
// names no step, and in Japanese its lock notice says エリア). A caption that
// uses any other of the thing's words fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Code/services/localization/Caption.h"
#include "tests/support/TestWorld.h"

namespace {

using Words = std::map<std::string, std::vector<std::string>>;  // language -> words, the usual one first

struct Thing {
    std::string name;
    Words words;
};

// Every word (or word stem, in lower case) the game's texts and captions use for each thing.
const std::vector<Thing> kGlossary = {
    {"step", {{"en", {"difficult", "step", "stage"}}, {"ko", {"단계"}}, {"ja", {"難易度", "ステージ", "ステップ", "段階"}},
              {"ru", {"сложност", "этап", "шаг"}}, {"zh", {"难度", "阶段"}}, {"de", {"stufe", "schwierig"}},
              {"fr", {"niveau", "difficult"}}}},
    {"area", {{"en", {"area"}}, {"ko", {"지역"}}, {"ja", {"地域", "エリア"}}, {"ru", {"регион"}}, {"zh", {"地区"}},
              {"de", {"gebiet"}}, {"fr", {"région"}}}},
    {"zone", {{"en", {"zone"}}, {"ko", {"구역"}}, {"ja", {"ゾーン"}}, {"ru", {"зон"}}, {"zh", {"区域"}},
              {"de", {"zone"}}, {"fr", {"zone"}}}},
    {"defence", {{"en", {"defence", "defense"}}, {"ko", {"디펜스", "방어"}}, {"ja", {"ディフェンス", "防衛"}},
                 {"ru", {"защит", "оборон"}}, {"zh", {"防御"}}, {"de", {"verteidigung"}}, {"fr", {"défense"}}}},
    {"tuning level", {{"en", {"level"}}, {"ko", {"레벨"}}, {"ja", {"レベル"}}, {"ru", {"уров"}}, {"zh", {"等级"}},
                      {"de", {"level"}}, {"fr", {"niveau"}}}},
};

// Screens whose own texts call a thing by another word: table -> thing -> language -> word ("" for none).
const std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> kScreenWords = {
    {"end", {{"step", {{"en", "step"}, {"ja", "ステージ"}, {"ru", "этап"}, {"zh", "阶段"}}}}},
    {"avatar", {{"step", {{"en", "stage"}, {"ja", "ステージ"}, {"ru", "этап"}, {"zh", "阶段"}}},
                {"defence", {{"en", "defense"}}}}},
    {"tuning", {{"step", {{"en", ""}, {"ko", ""}, {"ja", ""}, {"ru", ""}, {"zh", ""}, {"de", ""}, {"fr", ""}}},
                {"area", {{"ja", "エリア"}}}}},
    {"defence", {{"defence", {{"ko", "방어"}}}}},
};

// UTF-8 in lower case for ASCII, Latin-1 letters and Cyrillic (enough for the seven languages' captions).
std::string Lower(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x410 && cp <= 0x42F)) cp += 0x20;
            else if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 2;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// The words a table's captions may use in a language: each thing's word on that screen.
std::set<std::string> AllowedWords(const std::string& table, const std::string& language) {
    std::set<std::string> allowed;
    const auto screen = kScreenWords.find(table);
    for (const Thing& thing : kGlossary) {
        std::string word = thing.words.at(language).front();
        if (screen != kScreenWords.end())
            if (auto t = screen->second.find(thing.name); t != screen->second.end())
                if (auto w = t->second.find(language); w != t->second.end()) word = w->second;
        if (!word.empty()) allowed.insert(word);
    }
    return allowed;
}

}  // namespace

TEST(CaptionGlossary, LowerCaseFoldsTheLettersOfTheSevenLanguages) {
    EXPECT_EQ(Lower("RÉGION Stufe"), "région stufe");
    EXPECT_EQ(Lower("Сложность ЁЖ"), "сложность ёж");
    EXPECT_EQ(Lower("難易度 ステージ"), "難易度 ステージ");
}

TEST(CaptionGlossary, EveryCaptionCallsEachThingByItsScreensWord) {
    const auto dir = std::filesystem::path(COURIER_SOURCE_DIR) / "assets/texts/captions";
    TestWorld t;
    int tables = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        const std::string table = file.path().stem().string();
        auto captions = t.assets.get<Caption::Table>("texts/captions/" + file.path().filename().string());
        ASSERT_TRUE(captions) << table;
        ++tables;
        for (const auto& [key, languages] : captions->entries)
            for (const auto& [language, text] : languages) {
                if (!kGlossary.front().words.count(language)) continue;
                const std::set<std::string> allowed = AllowedWords(table, language);
                const std::string lower = Lower(text);
                for (const Thing& thing : kGlossary)
                    for (const std::string& word : thing.words.at(language))
                        if (!allowed.count(word) && lower.find(word) != std::string::npos)
                            ADD_FAILURE() << table << "/" << key << " (" << language << ") \"" << text << "\" calls the "
                                          << thing.name << " \"" << word << "\"";
            }
    }
    EXPECT_GT(tables, 10);
}
