/*
 * Resolves a table path and a key to text in the current language and writes it into the Text on
 * the same object. Table::loadAsset parses a file into nested maps, Get looks up the entry and
 * then the language, and Apply writes the result. onEnable and start both go through Apply, which
 * can run repeatedly because it just overwrites the text.
 */
#include "Code/services/localization/Caption.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Code/services/localization/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

std::shared_ptr<Caption::Table> Caption::Table::loadAsset(const std::string& fullPath, const std::string& path) {
    const nlohmann::json doc = nlohmann::json::parse(AssetStore::readFile(fullPath), nullptr, false);
    // A file that is not a JSON object fails as a whole, whereas a bad entry further down costs
    // only itself.
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("not a JSON object");
    auto table = std::make_shared<Table>();
    for (const auto& [key, languages] : doc.items()) {
        if (!languages.is_object()) {
            Log::warning(fmt::format("Caption table '{}': entry '{}' is not an object; skipped", path, key));
            continue;
        }
        // The entry is created even when none of its values is text; Get then finds the key but
        // returns an empty string.
        auto& entry = table->entries[key];
        for (const auto& [language, text] : languages.items())
            if (text.is_string()) entry[language] = text.get<std::string>();
    }
    return table;
}

std::string Caption::Get(const std::string& table, const std::string& key) {
    AssetStore* assets = World::current().system<AssetStore>();
    std::shared_ptr<Table> loaded = assets ? assets->get<Table>(table) : nullptr;
    if (!loaded) {
        Log::warning(fmt::format("Caption: no table '{}' for '{}'", table, key));
        return {};
    }
    const auto entry = loaded->entries.find(key);
    if (entry == loaded->entries.end()) {
        Log::warning(fmt::format("Caption: '{}' has no entry '{}'", table, key));
        return {};
    }
    const auto& languages = entry->second;
    // With "fr" current and an entry holding only en and ko, this lookup misses and the en text is
    // returned.
    if (auto text = languages.find(LocalizationManager::CurrentLanguage); text != languages.end()) return text->second;
    if (auto text = languages.find("en"); text != languages.end()) return text->second;
    return {};
}

void Caption::onEnable() { Apply(); }
void Caption::start() { Apply(); }

void Caption::Apply() {
    Text* target = getComponent<Text>();
    if (!target) {
        Log::warning(fmt::format("Caption '{}': no Text on its object", key));
        return;
    }
    // A failed lookup returns an empty string, so it clears whatever the Text showed before.
    target->text = Get(table, key);
}

namespace {
const auto reg = ComponentType<Caption>("Caption").field("table", &Caption::table).field("key", &Caption::key);
}  // namespace
