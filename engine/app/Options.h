// Command-line options of the game executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
    std::string script;
    std::string prefsPath;  // empty: the per-user default
    bool freshPrefs = false;
    std::string locale;     // empty: from LANG
    unsigned seed = 12345;
    std::string assets = "assets";
    std::string mainScene = "Main";
    std::string logPath;    // empty: the log file beside the store (logBeside)
    bool verbose = false;   // info lines on the terminal too
    std::string screenshot;
    int frames = -1;        // without a script: how many frames to run (-1: headless 10 s, in a window until closed)
    bool showHelp = false;

    // Parses argv; on a bad option returns the message to print.
    static std::optional<std::string> parse(int argc, char** argv, Options& out);
    static const char* usage();
    // Every option with what it does and its default (--help).
    static std::string help();
    // The game's log file when --log names none: beside the preference store, its name
    // with ".log" for the extension (prefs.db: prefs.log).
    static std::string logBeside(const std::string& prefsPath);

    // The frame times a run accepts, in seconds.
    static constexpr double kMinDt = 0.0001;
    static constexpr double kMaxDt = 1.0;
};
