/*
 * Turns the command line into an Options value and holds the texts that describe it. parse() walks
 * the words once, fills the caller's Options as it goes and stops at the first one it cannot
 * accept, returning the message to show. App later reads an empty path or a negative frame count
 * as not given, which is why several of them are refused here when typed. The help text repeats
 * defaults and ranges by hand, so a change to a value must be made there too.
 */
#include "engine/app/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "engine/app/ScriptDriver.h"

namespace {
// The whole text must be the number: "0.5abc", "3x" and "" are refused.
template <class T> bool parseNumber(std::string_view s, T& out) {
    // from_chars stops at the first character it cannot use, so r.ptr short of the end means
    // trailing text. A space or a plus sign in front is refused too, and a value too large for T
    // gives an error code. out changes only on success, so a default in it survives bad input.
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}
}  // namespace

const char* Options::usage() {
    return "usage: courier [--help] [--headless] [--dt SECONDS] [--script FILE] [--prefs PATH] [--fresh-prefs]\n"
           "               [--locale CODE] [--seed N] [--assets DIR] [--scene NAME] [--frames N]\n"
           "               [--log FILE] [--verbose] [--screenshot FILE.png]\n";
}

// Swaps the ending: d/prefs.db gives d/prefs.log. A store already called prefs.log would come out
// unchanged and share its file with the log, so it gets a second ending, prefs.log.log.
std::string Options::logBeside(const std::string& prefsPath) {
    std::filesystem::path log(prefsPath);
    log.replace_extension(".log");
    if (log == std::filesystem::path(prefsPath)) log += ".log";
    return log.string();
}

std::string Options::help() {
    return std::string(usage()) +
           "\n"
           "Plays the game in a window (or headless, for tests and scripted runs).\n"
           "\n"
           "  --help, -h          show this text and exit\n"
           "  --headless          run without a window or sound; frames advance by the fixed frame time\n"
           "                      (default: a window when there is a display, headless otherwise)\n"
           "  --dt SECONDS        the fixed frame time of headless and scripted runs, and of a window run\n"
           "                      that should advance by a fixed step as fast as it can draw (a benchmark);\n"
           "                      0.0001 to 1 (default: 1/60, and real time in a window)\n"
           "  --script FILE       run the game from a script of commands (listed below); exit codes below\n"
           "                      (default: none, the player plays)\n"
           "  --prefs PATH        the preference store file, where progress and settings are saved\n"
           "                      (default: $XDG_DATA_HOME/courier/prefs.db, or\n"
           "                      ~/.local/share/courier/prefs.db); a folder is refused\n"
           "  --fresh-prefs       delete the store first and start from an empty one (default: keep it)\n"
           "  --locale CODE       the device language, for example ko or de (default: from LANG)\n"
           "  --seed N            the seed of the game's random numbers (default: 12345)\n"
           "  --assets DIR        the assets folder (default: assets)\n"
           "  --scene NAME        the first scene to load (default: Main)\n"
           "  --frames N          without a script: how many frames to run, 0 or more (default: 10 s of\n"
           "                      frames headless, until the window is closed in a window)\n"
           "  --log FILE          the log file: every line of the game's log, written anew at each start\n"
           "                      (default: beside the store, its name ending in .log:\n"
           "                      ~/.local/share/courier/prefs.log)\n"
           "  --verbose           show the log's info lines on the terminal too (default: only warnings\n"
           "                      and errors; the log file has every line)\n"
           "  --screenshot FILE.png  write the last frame to a PNG when the run ends; needs the window\n"
           "                      (default: none)\n"
           "\n"
           "SIGINT and SIGTERM end the game after its current frame, with its closing save.\n"
           "\n"
           "Exit codes: 0 the game ended (a script: every command ran and every expectation held);\n"
           "1 a script's expectation or command failed, or its window was closed; 2 a bad option, script\n"
           "or store path; 3 the first scene could not be loaded; 4 SIGINT or SIGTERM stopped a script\n"
           "before its end (its closing save is made; the expectations left are not checked).\n"
           "\n"
           "Script commands, one a line (a|b: one of the words; [X]: may be left out; PATH: an object's\n"
           "name path from its scene root, like UI/Lobby/StartButton; \"TEXT\": one word in quotes):\n" +
           ScriptDriver::commandHelp();
}

// Returns nothing on success. On an error, the options read so far stay set in o. A repeated
// option overwrites the earlier one, and --help does not stop the reading, so a bad option after
// it is still reported.
std::optional<std::string> Options::parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next word whatever it looks like and moves i past it. That is how "--frames
        // -5" reaches the message about negative numbers.
        auto value = [&](std::string& dst) -> bool {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--fresh-prefs") o.freshPrefs = true;
        else if (a == "--help" || a == "-h") o.showHelp = true;
        else if (a == "--dt") {
            if (!value(v)) return "--dt needs a value";
            double dt = 0;
            // from_chars also reads inf and nan, which parseNumber() lets through but which are no
            // usable time.
            if (!parseNumber(v, dt) || !std::isfinite(dt)) return "--dt needs a number of seconds, not '" + v + "'";
            // The lower bound also limits the headless default run: 10 s at 0.0001 makes 100000
            // frames.
            if (!(dt >= kMinDt && dt <= kMaxDt)) return "--dt must be between 0.0001 and 1 second, not " + v;
            o.dt = dt;
            // Recorded apart from the value, since runWindowed() switches to fixed steps even when
            // the given time equals the default.
            o.dtGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return "--script needs a file";
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return "--prefs needs a path";
            // An empty path would make App::run() fall back to the default store.
            if (o.prefsPath.empty()) return "--prefs needs a path";
        } else if (a == "--locale") {
            if (!value(o.locale)) return "--locale needs a code";
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) return "--seed needs a whole number";
        } else if (a == "--assets") {
            if (!value(o.assets)) return "--assets needs a folder";
        } else if (a == "--scene") {
            if (!value(o.mainScene)) return "--scene needs a name";
        } else if (a == "--frames") {
            int frames = 0;
            if (!value(v) || !parseNumber(v, frames)) return "--frames needs a whole number";
            // App takes a negative count as no limit in a window and as ten seconds when headless,
            // so a typed one is refused. Zero is valid and runs no frames.
            if (frames < 0) return "--frames must be 0 or more, not " + v;
            o.frames = frames;
        } else if (a == "--log") {
            if (!value(o.logPath)) return "--log needs a file";
            // Empty stands for the log beside the store.
            if (o.logPath.empty()) return "--log needs a file";
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return "--screenshot needs a file";
        } else {
            return "unknown option " + std::string(a);
        }
    }
    return std::nullopt;
}
