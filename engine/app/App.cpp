#include "engine/app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/ads/AdsSdk.h"
#include "engine/app/ScriptDriver.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Culture.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace {
std::string defaultPrefsPath() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = ".";
    std::filesystem::path dir = std::filesystem::path(base) / "courier";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / "prefs.db").string();
}
}  // namespace

App::App(Options options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

App::~App() = default;

void App::installSystems() {
    World& w = *world_;
    w.random().seed(options_.seed);
    if (options_.prefsPath.empty()) options_.prefsPath = defaultPrefsPath();
    if (options_.freshPrefs) {
        std::error_code ec;
        std::filesystem::remove(options_.prefsPath, ec);
    }
    std::string locale = options_.locale.empty() ? LocalizationSettings::deviceLocaleFromEnv() : options_.locale;
    auto& assets = w.addSystem<AssetStore>(options_.assets);
    w.addSystem<PrefsStore>(options_.prefsPath);
    w.addSystem<InputSystem>();
    w.addSystem<LocalizationSettings>(locale, assets.fullPath("settings/locales.json"));
    w.addSystem<CultureSettings>();
    w.addSystem<AdsSdk>();
    w.addSystem<UiSystem>();
    w.addSystem<SceneManager>(assets);
    w.addSystem<AudioSystem>();
    w.addSystem<RenderSystem>();
}

int App::run() {
    World& w = *world_;
    if (!options_.logPath.empty() && !w.log().setFile(options_.logPath))
        std::fprintf(stderr, "cannot write the log file %s\n", options_.logPath.c_str());

    ScriptDriver driver;
    if (!options_.script.empty()) {
        std::string error;
        if (!driver.load(options_.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!driver.mainSceneOverride().empty()) options_.mainScene = driver.mainSceneOverride();
    }
    installSystems();
    if (!options_.headless) Log::info("There is no game window yet: running headless.");
    const double dt = options_.dt;
    if (!options_.script.empty()) driver.applyPreFrameCommands(w);

    if (!SceneManager::get().loadSceneNow(options_.mainScene)) {
        std::fprintf(stderr, "the main scene '%s' could not be loaded\n", options_.mainScene.c_str());
        return 3;
    }
    int code = 0;
    if (!options_.script.empty()) {
        code = driver.run(w, dt, [](const std::string& file) {
            Log::warning("Screenshots need the game window; skipped " + file);
        });
    } else {
        int frames = options_.frames >= 0 ? options_.frames : static_cast<int>(10.0 / dt);
        w.runFrames(frames, dt);
    }
    return code;
}
