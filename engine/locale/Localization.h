// The localization package: the locales the game offers, the one selected, and
// an initialization that completes a few frames after start.
//
// The locales come from a settings file (assets/settings/locales.json):
//   {"locales": [{"code": "en", "name": "English"}, {"code": "ko", "name": "한국어"}, ...]}
// A missing or broken file is logged and the built-in list (the same seven) is used.
//
// The first selection is made from the device locale at construction:
//   1. a locale whose code equals the device code ("zh-Hans", "ko-KR"; letter case ignored);
//   2. Chinese by script or region: zh-Hans / zh-CN / zh-SG → "zh-Hans", zh-Hant / zh-TW / zh-HK / zh-MO →
//      "zh-Hant" when offered; otherwise any Chinese locale;
//   3. a locale whose code is the device's language subtag ("ko-KR" → "ko"), then any locale of that language;
//   4. "en"; 5. the first locale offered.
// That choice is readable at once, before the initialization completes: code that must see the
// player's own choice waits for initialized() (or co_awaits WaitUntil on it) first.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneManager.h"

struct Locale {
    std::string code;
    std::string name;
    bool operator==(const Locale&) const = default;
};

class LocalizationSettings : public EngineSystem {
public:
    // Frames until the initialization completes: it is done during the third frame's input step.
    static constexpr int kInitFrames = 3;

    LocalizationSettings(std::string deviceLocale, std::string settingsPath);
    // With the locales given directly (tests); an empty list leaves no locale selected.
    LocalizationSettings(std::string deviceLocale, std::vector<Locale> locales);

    static LocalizationSettings* get();  // of the running world, or null

    bool initialized() const { return initOp_->isDone(); }
    // Done once the initialization has completed; never fails.
    std::shared_ptr<AsyncOperation> initializationOperation() const { return initOp_; }

    const std::vector<Locale>& availableLocales() const { return locales_; }
    // The locale of that code (exact, case-sensitive), or null.
    const Locale* getLocale(std::string_view code) const;
    // Null only when no locale is offered at all.
    const Locale* selectedLocale() const { return selectedIndex_ < 0 ? nullptr : &locales_[selectedIndex_]; }
    // Selects the offered locale with the code of `locale`. A locale that is not offered is
    // refused with a warning. Raises selectedLocaleChanged when the selection changes.
    void setSelectedLocale(const Locale& locale);
    SceneEvent<const Locale*> selectedLocaleChanged;

    const std::string& deviceLocale() const { return deviceLocale_; }

    // The locale that the device-locale rules above pick from a list: an index, or -1 for an empty list.
    static int matchDeviceLocale(const std::vector<Locale>& locales, std::string_view deviceCode);
    // The built-in list: en, ko, ja, ru, zh-Hans, de, fr with their own names.
    static std::vector<Locale> builtInLocales();
    // Reads a locales file; throws std::runtime_error with the reason when it is missing or broken.
    static std::vector<Locale> readLocalesFile(const std::string& path);

    // The device locale from the environment (LC_ALL, LC_MESSAGES, LANG, first one set):
    // "ko_KR.UTF-8" → "ko-KR"; "C", "POSIX" or nothing → "en-US".
    static std::string deviceLocaleFromEnv();
    // The same turning of one POSIX locale name.
    static std::string deviceLocaleFromPosix(std::string_view posixName);

    void beginFrame() override;

private:
    std::string deviceLocale_;
    std::vector<Locale> locales_;
    int selectedIndex_ = -1;
    int framesSeen_ = 0;
    std::shared_ptr<AsyncOperation> initOp_ = std::make_shared<AsyncOperation>();
};
