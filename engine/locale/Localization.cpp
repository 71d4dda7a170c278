/*
 * Loads the list of offered locales, picks one for the device, and announces later changes of the
 * selection. Construction fills the list first and then runs matchDeviceLocale on it, storing an
 * index without raising the event. After construction the list does not change, so the index and
 * the pointers handed out stay good for the life of the settings object. beginFrame counts frames
 * and completes the initialization operation, independently of the selection.
 */
#include "engine/locale/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/Asset.h"

namespace {

// ASCII only and independent of the C locale; bytes of other characters pass unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// "ko_KR.UTF-8@euro" → "ko-KR"
std::string normalizeCode(std::string_view code) {
    // The encoding and modifier are cut before trimming, so blanks left in front of the cut go
    // too.
    const size_t cut = code.find_first_of(".@");
    if (cut != std::string_view::npos) code = code.substr(0, cut);
    while (!code.empty() && (code.front() == ' ' || code.front() == '\t')) code.remove_prefix(1);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.remove_suffix(1);
    std::string out(code);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

std::vector<std::string> subtags(std::string_view code) {
    std::vector<std::string> out;
    size_t start = 0;
    // The <= keeps an empty last subtag after a trailing dash, and gives one empty subtag for an
    // empty code. After the last subtag, start is size + 1 and the loop ends.
    while (start <= code.size()) {
        size_t dash = code.find('-', start);
        if (dash == std::string_view::npos) dash = code.size();
        out.emplace_back(code.substr(start, dash - start));
        start = dash + 1;
    }
    return out;
}

// Offered codes come here as written in their list, not normalized, so '_' ends the language too
// and the letters are lowered.
std::string languageOf(std::string_view code) {
    std::string lang(code.substr(0, code.find_first_of("-_")));
    for (char& c : lang) c = lower(c);
    return lang;
}

int findCode(const std::vector<Locale>& locales, std::string_view code) {
    for (size_t i = 0; i < locales.size(); ++i)
        if (equalsNoCase(locales[i].code, code)) return static_cast<int>(i);
    return -1;
}

// `language` must already be lower case, as languageOf returns it. The first match in list order
// wins.
int findLanguage(const std::vector<Locale>& locales, std::string_view language) {
    for (size_t i = 0; i < locales.size(); ++i)
        if (languageOf(locales[i].code) == language) return static_cast<int>(i);
    return -1;
}

// Chinese is told apart by script; a region stands for the script it writes.
std::string chineseScript(const std::vector<std::string>& tags) {
    // All subtags are searched for a script before any region is considered, so "zh-Hans-HK" gives
    // "Hans" although HK alone gives "Hant". Index 0 is the language and is skipped.
    for (size_t i = 1; i < tags.size(); ++i) {
        if (equalsNoCase(tags[i], "Hans") || equalsNoCase(tags[i], "Hant")) {
            return equalsNoCase(tags[i], "Hans") ? "Hans" : "Hant";
        }
    }
    for (size_t i = 1; i < tags.size(); ++i) {
        if (equalsNoCase(tags[i], "TW") || equalsNoCase(tags[i], "HK") || equalsNoCase(tags[i], "MO")) return "Hant";
    }
    return "Hans";
}

}  // namespace

LocalizationSettings::LocalizationSettings(std::string deviceLocale, std::string settingsPath)
    : deviceLocale_(std::move(deviceLocale)) {
    try {
        // readLocalesFile returns a complete list or throws, so a file with one bad entry is
        // replaced as a whole by the built-in list.
        locales_ = readLocalesFile(settingsPath);
    } catch (const std::exception& e) {
        Log::error(fmt::format("Locale settings '{}' could not be read ({}); the built-in locale list is used",
                               settingsPath, e.what()));
        locales_ = builtInLocales();
    }
    selectedIndex_ = matchDeviceLocale(locales_, deviceLocale_);
}

LocalizationSettings::LocalizationSettings(std::string deviceLocale, std::vector<Locale> locales)
    : deviceLocale_(std::move(deviceLocale)), locales_(std::move(locales)) {
    // Uses the members, because the parameters have been moved from by now.
    selectedIndex_ = matchDeviceLocale(locales_, deviceLocale_);
}

LocalizationSettings* LocalizationSettings::get() {
    World* w = World::currentOrNull();
    return w ? w->system<LocalizationSettings>() : nullptr;
}

void LocalizationSettings::beginFrame() {
    // Keeps complete() from being called again on later frames.
    if (initOp_->isDone()) return;
    if (++framesSeen_ >= kInitFrames) initOp_->complete(true);
}

const Locale* LocalizationSettings::getLocale(std::string_view code) const {
    for (const auto& l : locales_)
        if (l.code == code) return &l;
    return nullptr;
}

void LocalizationSettings::setSelectedLocale(const Locale& locale) {
    int index = -1;
    // Only the code is compared, so a Locale built elsewhere with another name still selects the
    // offered one.
    for (size_t i = 0; i < locales_.size(); ++i)
        if (locales_[i].code == locale.code) index = static_cast<int>(i);
    if (index < 0) {
        Log::warning(fmt::format("Locale '{}' is not offered; the selected locale stays as it is", locale.code));
        return;
    }
    if (index == selectedIndex_) return;
    // Stored before the event is raised, so a listener that calls selectedLocale() already sees
    // the new one. The event passes the list's own entry, not the caller's argument.
    selectedIndex_ = index;
    selectedLocaleChanged.invoke(&locales_[index]);
}

int LocalizationSettings::matchDeviceLocale(const std::vector<Locale>& locales, std::string_view deviceCode) {
    if (locales.empty()) return -1;
    const std::string code = normalizeCode(deviceCode);
    if (!code.empty()) {
        if (int i = findCode(locales, code); i >= 0) return i;
        const std::vector<std::string> tags = subtags(code);
        const std::string language = languageOf(code);
        // Script comes before plain language, or "zh-TW" could get whichever Chinese locale is
        // listed first. With the built-in list, "zh-TW" looks for "zh-Hant", finds none, and falls
        // to "zh-Hans" at index 4.
        if (language == "zh") {
            if (int i = findCode(locales, "zh-" + chineseScript(tags)); i >= 0) return i;
            if (int i = findLanguage(locales, "zh"); i >= 0) return i;
        }
        if (int i = findCode(locales, language); i >= 0) return i;
        if (int i = findLanguage(locales, language); i >= 0) return i;
    }
    // Reached by an empty device code as well as by a language that is not offered.
    if (int i = findCode(locales, "en"); i >= 0) return i;
    return 0;
}

std::vector<Locale> LocalizationSettings::builtInLocales() {
    return {{"en", "English"}, {"ko", "한국어"},   {"ja", "日本語"},   {"ru", "Русский"},
            {"zh-Hans", "简体中文"}, {"de", "Deutsch"}, {"fr", "Français"}};
}

std::vector<Locale> LocalizationSettings::readLocalesFile(const std::string& path) {
    const std::string text = AssetStore::readFile(path);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as runtime_error so that callers get a single kind of failure with a readable
        // reason.
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    // The order of the tests matters: operator[] on this non-const document would throw for an
    // array or text and would insert a missing key.
    if (!doc.is_object() || !doc.contains("locales") || !doc["locales"].is_array())
        throw std::runtime_error("it has no \"locales\" list");
    std::vector<Locale> out;
    for (const auto& entry : doc["locales"]) {
        // Each earlier entry was added to out, so out.size() in the message is this entry's
        // position, counted from 0.
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() ||
            entry["code"].get<std::string>().empty())
            throw std::runtime_error(fmt::format("locale entry {} has no code", out.size()));
        Locale l;
        l.code = entry["code"].get<std::string>();
        if (entry.contains("name")) {
            if (!entry["name"].is_string())
                throw std::runtime_error(fmt::format("the name of locale '{}' is not a text", l.code));
            l.name = entry["name"].get<std::string>();
        } else {
            l.name = l.code;
        }
        // Codes must be unique because getLocale and setSelectedLocale find a locale by code
        // alone.
        for (const auto& seen : out)
            if (seen.code == l.code) throw std::runtime_error(fmt::format("locale '{}' is listed twice", l.code));
        out.push_back(std::move(l));
    }
    if (out.empty()) throw std::runtime_error("it lists no locales");
    return out;
}

std::string LocalizationSettings::deviceLocaleFromPosix(std::string_view posixName) {
    std::string code = normalizeCode(posixName);
    // Compared after normalizing, so "C.UTF-8" also gives "en-US".
    if (code.empty() || code == "C" || code == "POSIX") return "en-US";
    return code;
}

std::string LocalizationSettings::deviceLocaleFromEnv() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable set to empty counts as not set. The first filled one decides: LC_ALL=C gives
        // "en-US" even when LANG is ko_KR.
        if (value && *value) return deviceLocaleFromPosix(value);
    }
    return "en-US";
}
