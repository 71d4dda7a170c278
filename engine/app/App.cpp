/*
 * Starts the game and runs it to its exit code. run() first checks what can refuse a start (store
 * path, log path, script), then sets up the log, the window with its sound, the systems and the
 * main scene, and hands over to the script driver, the windowed loop or the headless loop. Whether
 * there is a window decides between the last two, so one that fails to open leads to the headless
 * path. Both loops check for a quit signal between frames; the systems are taken down later, in
 * the destructor.
 */
#include "engine/app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/ads/AdsSdk.h"
#include "engine/app/QuitSignals.h"
#include "engine/app/ScriptDriver.h"
#include "engine/app/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Culture.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace {
// XDG_DATA_HOME wins over HOME, and an empty variable counts as unset. With HOME=/h alone the
// result is /h/.local/share/courier/prefs.db; with neither it lies under the working directory. A
// folder that cannot be made is not reported here: run() tests the path afterwards.
std::string defaultPrefsPath() {
    std::string base = ".";
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    std::filesystem::path dir = std::filesystem::path(base) / "courier";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / "prefs.db").string();
}
}  // namespace

App::App(Options options) : options_(std::move(options)), world_(std::make_unique<World>()) {}

App::~App() {
    world_.reset();  // shuts the systems down (the preferences are saved) while the window still exists
    window_.reset();
    quitSignals_.reset();
}

void App::installSystems(std::unique_ptr<AudioBackend> sound) {
    World& w = *world_;
    // Seeded ahead of the systems, so that a random number drawn while they are added already
    // follows the seed.
    w.random().seed(options_.seed);
    if (options_.freshPrefs) {
        // The journal of an earlier store must not be played back into the new one.
        std::error_code ec;
        std::filesystem::remove(options_.prefsPath, ec);
        std::filesystem::remove(options_.prefsPath + "-journal", ec);
    }
    std::string locale = options_.locale.empty() ? LocalizationSettings::deviceLocaleFromEnv() : options_.locale;
    // Added first, because the localization and scene systems below are built with the help of
    // this store.
    auto& assets = w.addSystem<AssetStore>(options_.assets);
    w.addSystem<PrefsStore>(options_.prefsPath);
    w.addSystem<InputSystem>();
    w.addSystem<LocalizationSettings>(locale, assets.fullPath("settings/locales.json"));
    w.addSystem<CultureSettings>(Culture::ofDeviceLocale(locale));
    w.addSystem<AdsSdk>();
    w.addSystem<PhysicsSystem>();
    w.addSystem<UiSystem>();
    w.addSystem<SceneManager>(assets);
    w.addSystem<AudioSystem>(std::move(sound));  // none: the headless backend
    w.addSystem<RenderSystem>();
}

int App::run() {
    World& w = *world_;
    // Written back into the options, because the log path and installSystems() read it from there.
    if (options_.prefsPath.empty()) options_.prefsPath = defaultPrefsPath();
    if (const std::string why = PrefsStore::unusablePath(options_.prefsPath); !why.empty()) {
        std::fprintf(stderr, "the preference store %s cannot be used: %s\n", options_.prefsPath.c_str(),
                     why.c_str());
        return 2;
    }
    {
        std::error_code ec;
        // Both paths are resolved first, so that a/../p.db and p.db count as the same file;
        // opening it as the log would overwrite the saved progress. The default log needs no such
        // test, as logBeside() gives a name different from the store's.
        if (!options_.logPath.empty() && std::filesystem::weakly_canonical(options_.logPath, ec) ==
                                             std::filesystem::weakly_canonical(options_.prefsPath, ec)) {
            std::fprintf(stderr, "the log file %s is the preference store; name another file\n",
                         options_.logPath.c_str());
            return 2;
        }
    }
    quitSignals_ = std::make_unique<QuitSignals>();

    ScriptDriver driver;
    if (!options_.script.empty()) {
        std::string error;
        // Loaded before the log and the window are opened, so a bad script ends the start early. A
        // scene named in the script replaces the one from --scene.
        if (!driver.load(options_.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!driver.mainSceneOverride().empty()) options_.mainScene = driver.mainSceneOverride();
    }
    // The start is accepted. Every line goes to the log file; the terminal shows the info lines only when asked.
    if (!options_.verbose) w.log().setEchoFrom(LogLevel::Warning);
    const std::string logPath = options_.logPath.empty() ? Options::logBeside(options_.prefsPath) : options_.logPath;
    if (const auto folder = std::filesystem::path(logPath).parent_path(); !folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);  // a failure shows when the file is opened
    }
    if (!w.log().setFile(logPath)) {
        std::fprintf(stderr, "cannot write the log file %s; the log goes to the terminal\n", logPath.c_str());
        w.log().setEcho(true);
    }

    // The window and the sound device, unless the game runs headless (or there is no display).
    std::unique_ptr<AudioBackend> sound;
    std::string soundName = "none (silent)";
    if (!options_.headless) {
        std::string error;
        // Having no window is not a failure: the run goes on headless, and also silent, since
        // sound is tried only once a window is open.
        window_ = Window::open(Window::Settings{}, error);
        if (!window_) {
            Log::warning("The game window could not be opened (" + error + "); running headless.");
        } else {
            std::string soundError;
            if (auto al = OpenAlBackend::open(soundError)) {
                soundName = al->deviceName();
                sound = std::move(al);
            } else {
                Log::info("No sound: " + soundError + "; the game plays silently.");
            }
        }
    }
    installSystems(std::move(sound));
    WindowSystem* windowSystem = nullptr;
    if (window_) {
        windowSystem = &w.addSystem<WindowSystem>(w, *window_, !options_.script.empty());
        Log::info(fmt::format("Game window {}x{} on {}; sound: {}", window_->drawableWidth(),
                              window_->drawableHeight(), window_->glRendererName(), soundName));
    }
    const double dt = options_.dt;
    if (!options_.script.empty()) driver.applyPreFrameCommands(w);

    if (!SceneManager::get().loadSceneNow(options_.mainScene)) {
        std::fprintf(stderr, "the main scene '%s' could not be loaded\n", options_.mainScene.c_str());
        return 3;
    }
    auto screenshot = [&](const std::string& file) {
        if (!windowSystem) {
            Log::warning("Screenshots need the game window; skipped " + file);
            return;
        }
        std::string error;
        if (windowSystem->saveScreenshot(file, error)) Log::info("Screenshot written to " + file);
        else Log::error("The screenshot " + file + " could not be written: " + error);
    };
    int code = 0;
    if (!options_.script.empty()) {
        try {
            code = driver.run(w, dt, screenshot);
        } catch (const WindowSystem::Closed&) {
            // Closed can follow from a signal as well as from the window being closed, so the quit
            // flag picks the exit code.
            if (QuitSignals::requested()) {
                code = driver.stoppedBySignal();
            } else {
                Log::warning("The window was closed before the script ended.");
                code = ScriptDriver::kFailed;
            }
        }
    } else if (windowSystem) {
        code = runWindowed(*windowSystem);
    } else {
        code = runHeadless();
    }
    if (QuitSignals::requested())
        Log::info(fmt::format("Quit signal {} received; the game closes after its frame", QuitSignals::signal()));
    if (code != 0 && !options_.verbose) std::fprintf(stderr, "the game's whole log: %s\n", logPath.c_str());
    if (!options_.screenshot.empty()) screenshot(options_.screenshot);
    return code;
}

int App::runHeadless() {
    const double dt = options_.dt;
    // Unless --frames is given, the run covers ten seconds of game time, rounded down: a dt of 0.3
    // gives 33 frames. A signal ends it between frames, with code 0 as well.
    const int frames = options_.frames >= 0 ? options_.frames : static_cast<int>(10.0 / dt);
    for (int i = 0; i < frames && !QuitSignals::requested(); ++i) world_->frame(dt);
    return 0;
}

int App::runWindowed(WindowSystem& windowSystem) {
    using Clock = std::chrono::steady_clock;
    World& w = *world_;
    Window& window = windowSystem.window();
    // With --dt the frames advance by that fixed time as fast as they can be drawn
    // (a benchmark); otherwise they follow the real clock, paced to the target frame rate.
    const bool fixed = options_.dtGiven;
    const int limit = options_.frames;
    // The wanted interval is 0 or 1, so -1 makes the first frame set it; later it is set only when
    // it changes.
    int interval = -1;
    int frames = 0;
    double work = 0, worst = 0, scene = 0, drawing = 0;
    const Clock::time_point begin = Clock::now();
    Clock::time_point last = begin, deadline = begin;
    while (limit < 0 || frames < limit) {
        // Events come first, so that this frame sees the newest input and a close request ends the
        // loop without another frame.
        window.pumpEvents(w, &windowSystem.renderer(), true);
        if (window.closeRequested() || QuitSignals::requested()) break;
        // -1: the display's refresh, at most 60 frames a second; otherwise that rate.
        const int target = w.time().targetFrameRate;
        // An explicit rate or a fixed step must not wait for the display, so the swap interval is
        // 0 there. With a target of 30, the deadline below holds frames 33.3 ms apart.
        const int wanted = fixed || target > 0 ? 0 : 1;
        if (wanted != interval) window.setSwapInterval(interval = wanted);
        const double rate = target > 0 ? target : 60.0;

        const Clock::time_point start = Clock::now();
        double realDt = std::chrono::duration<double>(start - last).count();
        last = start;
        // The first frame has no predecessor to measure from, so it counts as one ideal period,
        // 1/60 s when no target is set.
        if (fixed) realDt = options_.dt;
        else if (frames == 0) realDt = 1.0 / rate;
        w.frame(realDt);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        work += took;
        worst = std::max(worst, took);
        scene += windowSystem.renderer().stats().gatherMs;
        drawing += windowSystem.renderer().stats().frameMs;
        ++frames;
        if (!fixed) {
            // Deadlines a frame apart, so that oversleeping once does not slow the rate;
            // after a long frame the count starts again from now.
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
            // At 60 frames a second, waking 2 ms late leaves the next deadline untouched, so the
            // following sleep is 2 ms shorter. Falling more than a whole period behind moves the
            // deadline to now instead of rushing out frames to catch up.
            deadline += period;
            const Clock::time_point now = Clock::now();
            if (now > deadline + period) deadline = now;
            else if (now < deadline) std::this_thread::sleep_until(deadline);
        }
    }
    // This span includes sleeping, while work adds up only the time inside frame(): 60 frames a
    // second may go with 4 ms a frame. With no frames there is nothing to divide by, so no summary
    // is logged.
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (frames > 0)
        Log::info(fmt::format("{} frames in {:.2f} s: {:.1f} frames per second; a frame took {:.2f} ms on average, "
                              "{:.2f} ms at worst; the renderer read the scene in {:.2f} ms of CPU a frame, {:.2f} ms with drawing",
                              frames, seconds, frames / std::max(seconds, 1e-9), 1000.0 * work / frames,
                              1000.0 * worst, scene / frames, drawing / frames));
    return 0;
}
