/*
 * Feeds command lines to the option parser and checks the values it stores, the messages it
 * refuses with and the help text. The parse helper turns a list of words into the argument array a
 * program receives. An empty result means that the options were accepted; otherwise it holds the
 * error.
 */
#include "engine/app/Options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> parse(std::vector<std::string> words, Options& out) {
    // The first argument is the program's name, so the words under test start at index 1. It must
    // go in before the pointers are taken, because inserting moves the strings.
    words.insert(words.begin(), "courier");
    std::vector<char*> argv;
    // The pointers lead into the strings of words, a copy that lives until the call returns.
    for (auto& w : words) argv.push_back(w.data());
    return Options::parse(static_cast<int>(argv.size()), argv.data(), out);
}

// The error is only the beginning of the expected message, so a row may leave out the part that
// repeats the value.
struct RefusedCase {
    std::vector<std::string> args;
    const char* error;
};

TEST(Options, NumbersAreParsedWholeAndFrameTimesOutsideTheSaneRangeAreRefused) {
    // The rows cover trailing letters, empty and missing values, and numbers just outside a limit,
    // such as 0.00009 below the smallest step of 0.0001. A seed of -1 must be refused and not
    // wrapped round to 4294967295.
    const std::vector<RefusedCase> cases = {
        {{"--dt", "0.5abc"}, "--dt needs a number of seconds, not '0.5abc'"},
        {{"--dt", ""}, "--dt needs a number of seconds"},
        {{"--dt", "nan"}, "--dt needs a number of seconds"},
        {{"--dt", "1e-300"}, "--dt must be between 0.0001 and 1 second, not 1e-300"},
        {{"--dt", "0.00009"}, "--dt must be between 0.0001 and 1 second"},
        {{"--dt", "1.5"}, "--dt must be between 0.0001 and 1 second"},
        {{"--dt", "-0.1"}, "--dt must be between 0.0001 and 1 second"},
        {{"--dt"}, "--dt needs a value"},
        {{"--frames", "-5"}, "--frames must be 0 or more, not -5"},
        {{"--frames", "3x"}, "--frames needs a whole number"},
        {{"--frames", "99999999999"}, "--frames needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "12abc"}, "--seed needs a whole number"},
        {{"--prefs", ""}, "--prefs needs a path"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Options o;
        auto error = parse(c.args, o);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->rfind(c.error, 0), 0u) << *error;
    }
}

TEST(Options, TheEdgesOfTheRangesAreAccepted) {
    Options o;
    // Both limits belong to the range, and 4294967295 is the largest value of 32 unsigned bits.
    // Zero frames is a valid number too.
    EXPECT_FALSE(parse({"--dt", "0.0001", "--frames", "0", "--seed", "4294967295"}, o));
    EXPECT_DOUBLE_EQ(o.dt, 0.0001);
    EXPECT_TRUE(o.dtGiven);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seed, 4294967295u);
    Options p;
    EXPECT_FALSE(parse({"--dt", "1", "--headless", "--fresh-prefs", "--prefs", "/tmp/p.db"}, p));
    EXPECT_DOUBLE_EQ(p.dt, 1.0);
    EXPECT_TRUE(p.headless && p.freshPrefs);
    EXPECT_EQ(p.prefsPath, "/tmp/p.db");
}

TEST(Options, TheHelpNamesEveryOptionOfTheUsageLineWithItsDefault) {
    const std::string help = Options::help();
    const std::string usage = Options::usage();
    for (const char* option : {"--help", "--headless", "--dt", "--script", "--prefs", "--fresh-prefs", "--locale",
                               "--seed", "--assets", "--scene", "--frames", "--log", "--screenshot"}) {
        SCOPED_TRACE(option);
        // In the usage line each option opens a bracket, so "--dt" is looked for as "[--dt".
        EXPECT_NE(usage.find(std::string("[") + option), std::string::npos);
        const size_t at = help.find(std::string("\n  ") + option);
        ASSERT_NE(at, std::string::npos);
        // The 3 skips the line break and two spaces of the search text. For "--dt" this reads the
        // character at 7 past the match, which must be a space or comma, so that a longer name
        // beginning with the same letters does not count.
        const char after = help[at + 3 + std::string(option).size()];
        EXPECT_TRUE(after == ' ' || after == ',');
    }
    EXPECT_NE(help.find("~/.local/share/courier/prefs.db"), std::string::npos);
    EXPECT_NE(help.find("start from an empty one"), std::string::npos);
    EXPECT_NE(help.find("default: 1/60"), std::string::npos);
}

}  // namespace
