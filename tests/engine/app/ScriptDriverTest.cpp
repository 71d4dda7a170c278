/*
 * Checks the driver that reads a text script and plays it against a world: which lines it refuses,
 * when its commands take effect and what it prints and returns. A script is parsed as a whole
 * first, and running it then mixes frames with commands and expectations. Results are read from
 * the return code, the captured output streams and the preferences store. The last test raises a
 * real signal during a frame to see how an unfinished script is reported.
 */
#include "engine/app/ScriptDriver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Options.h"
#include "engine/app/QuitSignals.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The reason stands in the middle of the message, between the file and line number and the refused
// line itself.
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
        {"set prefs A 1", "only 'set pref KEY VALUE' is known"},
        {"expect colour A red", "expect active|text|pref|log|playing|clip|interactable|field"},
        {"expect active A maybe", "expect active PATH true|false"},
        {"expect field A enabled true", "expect field PATH COMPONENT.FIELD VALUE"},
        {"expect log a b", "wrong number of words: expect log \"SUBSTRING\""},
        {"key Space sideways", "key KEY down|up"},
        {"key NoSuchKey down", "unknown key"},
        {"jump 3", "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptDriver driver;
        std::string error;
        // The bad line is the third, after a command and a comment, so the expected "script:3"
        // shows that comment lines are counted. The valid line after it does not hide the error.
        EXPECT_FALSE(driver.parse(std::string("frames 1\n# a comment\n") + c.line + "\nframes 1\n", error));
        EXPECT_EQ(error, std::string("script:3: ") + c.why + ": " + c.line);
    }
    ScriptDriver good;
    std::string error;
    // The limits themselves are accepted: 0 frames, waits of 0 and 3600 seconds, and the pointer
    // IDs 0 and 9.
    EXPECT_TRUE(good.parse("frames 0\nwait 0\nwait 3600\nwait 0.25\npress A/B 9\nrelease A/B 0\nsave prefs\n", error))
        << error;
}

TEST(ScriptDriver, AFolderIsNoScript) {
    // The process number in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("courier-script-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ScriptDriver driver;
    std::string error;
    EXPECT_FALSE(driver.load(dir.string(), error));
    EXPECT_EQ(error, "the script " + dir.string() + " is a folder, not a file");
    // A missing file gets a message of its own, different from that for a folder.
    EXPECT_FALSE(driver.load((dir / "missing.txt").string(), error));
    EXPECT_EQ(error, "cannot open script " + (dir / "missing.txt").string());
    fs::remove_all(dir);
}

TEST(ScriptDriver, PrefsSetBetweenFramesAreSavedByTheSaveCommand) {
    const fs::path file = fs::temp_directory_path() / ("courier-script-prefs-" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier run with the same process number would bring old keys into the
    // store.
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
        // Runs what stands before the first frames line, so "Early" is set before any frame has
        // passed, and the rest waits for run.
        driver.applyPreFrameCommands(t.world);
        EXPECT_EQ(store.GetInt("Early"), 1);
        EXPECT_FALSE(store.HasKey("Pair_A"));  // not before its line runs
        testing::internal::CaptureStdout();
        EXPECT_EQ(driver.run(t.world, 1.0 / 60.0, nullptr), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        // The save is the sixth line of the script, after four settings and one frames line.
        EXPECT_NE(out.find("script:6: prefs saved\n"), std::string::npos);
        // Read from the file and not from the store, because the store would also show values that
        // were never saved.
        auto onDisk = PrefsStore::readFile(file.string());
        // The type follows from how the value is written in the script: 7 becomes an int, 7.5 a
        // float and "ko" a string.
        EXPECT_EQ(std::get<int>(onDisk.at("Pair_A")), 7);
        EXPECT_EQ(std::get<float>(onDisk.at("Pair_B")), 7.5f);
        EXPECT_EQ(std::get<std::string>(onDisk.at("Name")), "ko");
        EXPECT_EQ(onDisk.count("Late"), 0u);  // set after the save
        EXPECT_EQ(store.GetInt("Late"), 2);
    }
    // The world and its store are gone by now, since the block above has ended.
    fs::remove(file);
}

// Every command of the table is read as its usage shows it, and --help lists each one with what it does.
TEST(ScriptDriver, EveryCommandOfTheTableIsReadAsItsUsageShowsItAndTheHelpListsThemAll) {
    const std::string help = Options::help();
    for (const auto& info : kScriptCommands) {
        SCOPED_TRACE(std::string(info.usage));
        // The usage with a sample for each placeholder: a|b takes a, [X] is written out.
        std::string line;
        // Builds a valid line from the usage text word by word. "key KEY down|up", for example,
        // becomes "key Space down".
        std::istringstream words{std::string(info.usage)};
        for (std::string w; words >> w;) {
            // The brackets go first, so that a choice inside them can still be cut at its bar by
            // the next step.
            if (w.front() == '[') w = w.substr(1, w.size() - 2);
            if (w.find('|') != std::string::npos) w = w.substr(0, w.find('|'));
            else if (w == "N" || w == "SECONDS" || w == "ID") w = "1";
            else if (w == "KEY" && line == "key") w = "Space";
            else if (w == "COMPONENT.FIELD") w = "Text.text";
            line += (line.empty() ? "" : " ") + w;
        }
        ScriptDriver driver;
        std::string error;
        // "scene" comes before the first frame; every other command may come after one.
        const std::string before = info.op == ScriptOp::Scene ? "" : "frames 1\n";
        EXPECT_TRUE(driver.parse(before + line + "\n", error)) << line << ": " << error;
        // The help must contain the usage and the description word for word, so a command added to
        // the table has to appear there as well.
        EXPECT_NE(help.find(std::string(info.usage)), std::string::npos);
        EXPECT_NE(help.find(std::string(info.what)), std::string::npos);
    }
    EXPECT_NE(help.find("4 SIGINT or SIGTERM stopped a script"), std::string::npos);
}

// The store says what type a key holds: no value is mistaken for another type.
TEST(ScriptDriver, ExpectPrefReadsTheTypeTheStoreHolds) {
    TestWorld t;
    auto& store = t.world.addSystem<PrefsStore>(std::string());
    store.SetString("Odd", "\x01\x02");  // what a probe by sentinel values took for a float
    // The lowest int is an ordinary stored value and must not be read as a sign that the key is
    // missing.
    store.SetInt("Low", INT_MIN);
    store.SetFloat("Half", 0.5f);
    // A string that looks like a number stays a string, and the script's plain 3 must still match
    // it.
    store.SetString("Digits", "3");
    EXPECT_EQ(store.TypeOf("Odd"), PrefType::String);
    EXPECT_EQ(store.TypeOf("Low"), PrefType::Int);
    // The static functions reach the store that was just added to the world, so both ways of
    // asking must agree.
    EXPECT_EQ(PlayerPrefs::TypeOf("Half"), PrefType::Float);
    EXPECT_EQ(PlayerPrefs::TypeOf("Missing"), PrefType::None);
    ScriptDriver driver;
    std::string error;
    ASSERT_TRUE(driver.parse("expect pref Odd \"\x01\x02\"\nexpect pref Low -2147483648\nexpect pref Half 0.5\n"
                             "expect pref Digits 3\n",
                             error))
        << error;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(driver.run(t.world, 1.0 / 60.0, nullptr), ScriptDriver::kPassed);
    testing::internal::GetCapturedStdout();
    // Failed expectations are reported on the error stream, so it has to be empty after a run that
    // passes.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ScriptDriver wrong;
    ASSERT_TRUE(wrong.parse("expect pref Half 0.25\n", error)) << error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(wrong.run(t.world, 1.0 / 60.0, nullptr), ScriptDriver::kFailed);
    // The message names the stored type beside the value, which helps when two types print alike.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("expected 0.25, found 0.5 (float)"), std::string::npos);
}

// Raises SIGTERM in its third frame, as a player's Ctrl+C would land in a frame.
struct SignalInAFrame : Component {
    // Counts this component's own updates, so a new object starts again from zero.
    int frames = 0;
    void update() override {
        // The handler has finished when raise returns, so the signal is known while the third
        // frame is still running. The comparison is exact, so later frames do not raise it again.
        if (++frames == 3) std::raise(SIGTERM);
    }
};

// For a stopped script the text need only be the beginning of what is printed.
struct StopCase {
    const char* script;
    int code;
    const char* says;  // on stderr; empty: nothing
};

TEST(ScriptDriver, AScriptStoppedByAQuitSignalBeforeItsEndSaysSoAndDoesNotPass) {
    const std::vector<StopCase> cases = {
        // Stopped inside the frames of line 2: its rest and the two expectations never ran.
        {"frames 1\nframes 10\nexpect pref A 1\nexpect log \"x\"\n", ScriptDriver::kStopped,
         "script:2: NOT FINISHED: a quit signal stopped the script in this line; 3 of its 4 commands did not run to "
         "their end, 2 expectations unchecked\n"},
        // Stopped in the last frame of line 1: line 2 never ran.
        {"frames 3\nexpect pref A 1\n", ScriptDriver::kStopped, "script:2: NOT FINISHED"},
        // The signal came in the last frame of the last line: the script reached its end.
        {"frames 1\nexpect pref A 1\nframes 2\n", ScriptDriver::kPassed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TestWorld t;
        t.world.addSystem<PrefsStore>(std::string()).SetInt("A", 1);
        // Made anew for each case in a fresh world, so the signal comes in the third frame each
        // time.
        t.world.createGameObject("Signal").addComponent<SignalInAFrame>();
        ScriptDriver driver;
        std::string error;
        ASSERT_TRUE(driver.parse(c.script, error)) << error;
        int code = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            // Must exist while the script runs: by default SIGTERM would end the whole test
            // process.
            QuitSignals signals;
            code = driver.run(t.world, 1.0 / 60.0, nullptr);
        }
        // Both captures end before the checks, so that a failure message goes to the real output
        // again.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        { QuitSignals reset; }  // the next run starts without a signal
        EXPECT_EQ(code, c.code);
        // An expected text that is empty asks for a silent error stream; a plain search for it
        // would match anything.
        if (*c.says) EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
        else EXPECT_EQ(err, "");
        // The word "passed" must appear exactly when the code says so, so that a stopped script is
        // not mistaken for a good one by someone reading the output.
        EXPECT_EQ(out.find("passed") != std::string::npos, c.code == ScriptDriver::kPassed) << out;
    }
}

}  // namespace
