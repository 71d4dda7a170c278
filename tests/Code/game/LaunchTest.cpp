// The real game started as the executable starts it (the App with its options)
// on the shipped assets: what the launch takes from the device and the store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Code/services/settings/GleamGraphicsController.h"
#include "engine/app/App.h"
#include "engine/render/RenderSystem.h"

namespace {

// Runs the App headless on a written command script, then judges it by its exit code and by the
// world it leaves behind. Each test gets a scratch directory named after the process id and the
// test, so tests running side by side do not share a script, store or log. The options method
// writes the script there and returns the Options that point the App at it. Runs inside one test
// reuse the same paths, so each App is built, run and checked before the next one.
struct Launch : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("courier-launch-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Launch() { std::filesystem::create_directories(dir); }
    ~Launch() override { std::filesystem::remove_all(dir); }

    // The temporary stream closes at the end of its statement, so the script is complete on disk
    // before the App gets its path. A second call replaces the script of the first.
    Options options(const std::string& script, const std::string& locale = "en") {
        const std::string path = (dir / "run.txt").string();
        std::ofstream(path) << script;
        Options o;
        o.headless = true;
        o.script = path;
        o.locale = locale;
        o.assets = std::string(COURIER_SOURCE_DIR) + "/assets";
        o.prefsPath = (dir / "prefs.db").string();
        // The store path stays the same for all runs of a test, so a fresh store is asked for;
        // otherwise a preference set by one case could reach the next.
        o.freshPrefs = true;
        o.logPath = (dir / "log.txt").string();
        return o;
    }
};

TEST_F(Launch, NumbersAreWrittenInTheDeviceLocalesCulture) {
    struct Case {
        const char* locale;
        const char* buffLine;
    };
    // In the German and Russian lines the comma is both decimal mark and separator, as in "1,5,
    // Boost"; Korean keeps the point.
    const Case cases[] = {
        {"de", "Speed:1,5, Boost:0,25"}, {"ru-RU", "Speed:1,5, Boost:0,25"}, {"ko", "Speed:1.5, Boost:0.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The preferences are set before the first frames. The expected log line is checked by the
        // script itself, so the test only needs the exit code.
        App app(options(std::string("set pref buffSpeed 1.5\n"
                                    "set pref buffBoost 0.25\n"
                                    "frames 2\n"
                                    "click UI/Intro/Next\n"
                                    "click UI/Lobby/StartButton\n"
                                    "wait 5\n"
                                    "click Play/HUD/NextPanel/Body/Start\n"
                                    "expect log \"Buff Values - ") +
                            c.buffLine + "\"\n",
                        c.locale));
        EXPECT_EQ(app.run(), 0) << "the car's buff line reads " << c.buffLine;
    }
}

TEST_F(Launch, TheSavedGraphicsLevelsPipelineIsInForceOnTheMainScene) {
    // Saved level and quality level vary independently: saved 2 with quality 0 must give highAsset
    // while the quality level still reads 0.
    for (int saved = 0; saved < 3; ++saved)
        for (int quality : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "graphics level " << saved << ", quality level " << quality);
            App app(options("set pref GraphicsSetting " + std::to_string(saved) + "\nset pref QualityLevel " +
                            std::to_string(quality) + "\nframes 3\n"));
            ASSERT_EQ(app.run(), 0);
            World& world = app.world();
            auto* gleam = world.findObjectOfType<GleamGraphicsController>(true);
            ASSERT_NE(gleam, nullptr);
            const std::shared_ptr<RenderPipelineAsset> assets[] = {gleam->lowAsset, gleam->mediumAsset,
                                                                   gleam->highAsset};
            // Without this check, a missing asset and an unset pipeline would both be null and
            // compare equal below.
            ASSERT_NE(assets[saved], nullptr);
            QualitySettings& settings = world.system<RenderSystem>()->quality;
            EXPECT_EQ(settings.qualityLevel(), quality);
            EXPECT_EQ(settings.activeRenderPipeline(), assets[saved]);
        }
}

}  // namespace
