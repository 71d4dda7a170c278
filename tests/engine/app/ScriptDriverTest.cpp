#include "engine/app/ScriptDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

struct RefusedLine {
    const char* line;
    const char* why;
};

TEST(ScriptDriver, NumbersAreCheckedWhenTheScriptIsReadNamingFileAndLine) {
    const std::vector<RefusedLine> cases = {
        {"frames 3x", "frames needs a whole number, 0 or more"},
        {"frames -5", "frames needs a whole number, 0 or more"},
        {"frames 99999999999", "frames needs a whole number, 0 or more"},
        {"frames 2.5", "frames needs a whole number, 0 or more"},
        {"wait -1", "wait needs a number of seconds from 0 to 3600"},
        {"wait 1e300", "wait needs a number of seconds from 0 to 3600"},
        {"wait 0.5s", "wait needs a number of seconds from 0 to 3600"},
        {"wait nan", "wait needs a number of seconds from 0 to 3600"},
        {"wait inf", "wait needs a number of seconds from 0 to 3600"},
        {"press Canvas/Button -1", "the pointer ID is a whole number from 0 to 9"},
        {"release Canvas/Button two", "the pointer ID is a whole number from 0 to 9"},
        {"save everything", "only 'save prefs' is known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptDriver driver;
        std::string error;
        EXPECT_FALSE(driver.parse(std::string("frames 1\n# a comment\n") + c.line + "\nframes 1\n", error));
        EXPECT_EQ(error, std::string("script:3: ") + c.why + ": " + c.line);
    }
    ScriptDriver good;
    std::string error;
    EXPECT_TRUE(good.parse("frames 0\nwait 0\nwait 3600\nwait 0.25\npress A/B 9\nrelease A/B 0\nsave prefs\n", error))
        << error;
}

TEST(ScriptDriver, AFolderIsNoScript) {
    const fs::path dir = fs::temp_directory_path() / ("courier-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ScriptDriver driver;
    std::string error;
    EXPECT_FALSE(driver.load(dir.string(), error));
    EXPECT_EQ(error, "the script " + dir.string() + " is a folder, not a file");
    EXPECT_FALSE(driver.load((dir / "missing.txt").string(), error));
    EXPECT_EQ(error, "cannot open script " + (dir / "missing.txt").string());
    fs::remove_all(dir);
}

TEST(ScriptDriver, PrefsSetBetweenFramesAreSavedByTheSaveCommand) {
    const fs::path file = fs::temp_directory_path() / ("courier-script-prefs-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    {
        TestWorld t;
        auto& store = t.world.addSystem<PrefsStore>(file.string());
        ScriptDriver driver;
        std::string error;
        ASSERT_TRUE(driver.parse("set pref Early 1\nframes 1\nset pref Pair_A 7\nset pref Pair_B 7.5\n"
                                 "set pref Name ko\nsave prefs\nframes 1\nset pref Late 2\nexpect pref Late 2\n",
                                 error))
            << error;
        driver.applyPreFrameCommands(t.world);
        EXPECT_EQ(store.GetInt("Early"), 1);
        EXPECT_FALSE(store.HasKey("Pair_A"));  // not before its line runs
        testing::internal::CaptureStdout();
        EXPECT_EQ(driver.run(t.world, 1.0 / 60.0, nullptr), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("script:6: prefs saved\n"), std::string::npos);
        auto onDisk = PrefsStore::readFile(file.string());
        EXPECT_EQ(std::get<int>(onDisk.at("Pair_A")), 7);
        EXPECT_EQ(std::get<float>(onDisk.at("Pair_B")), 7.5f);
        EXPECT_EQ(std::get<std::string>(onDisk.at("Name")), "ko");
        EXPECT_EQ(onDisk.count("Late"), 0u);  // set after the save
        EXPECT_EQ(store.GetInt("Late"), 2);
    }
    fs::remove(file);
}

}  // namespace
