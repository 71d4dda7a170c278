// A fixed caption of a screen (a tab name, a button label, a heading) in the
// current language.
//
// The captions live in tables under assets/texts/captions/, one JSON file per
// screen: { "key": { "en": "...", "ko": "...", "ja": "...", "ru": "...",
// "zh": "...", "de": "...", "fr": "..." }, ... }. Every entry must carry all
// seven languages (the caption test checks this).
//
// A Caption on an object with a Text fills that Text each time the object is
// enabled, so a screen shown after the language changed reads in the new
// language; a text already on screen stays as it is. It fills it once more at
// its first start, after the game manager has derived the language at launch,
// so the first screen reads in the device's language. Code that builds a text
// out of one of our captions calls Caption::Get.
//
// Scene fields:
//   table  string: the table's path under assets, e.g. "texts/captions/lobby.json"
//   key    string: the entry in that table
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Asset.h"

class Caption : public Component {
public:
    std::string table;
    std::string key;

    // One caption table: key -> language code -> text.
    class Table : public Asset {
    public:
        std::map<std::string, std::map<std::string, std::string>> entries;
        static std::shared_ptr<Table> loadAsset(const std::string& fullPath, const std::string& path);
    };

    void onEnable() override;
    void start() override;
    // Writes the caption into the object's Text now.
    void Apply();

    // The entry of table/key in LocalizationManager::CurrentLanguage, English when that
    // language has none; an empty string (with a warning) when the table or key is missing.
    static std::string Get(const std::string& table, const std::string& key);
};
