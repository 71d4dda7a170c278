#include "engine/app/Options.h"

#include <charconv>
#include <string_view>

namespace {
template <class T> bool parseNumber(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* Options::usage() {
    return "usage: courier [--headless] [--dt SECONDS] [--script FILE] [--prefs PATH] [--fresh-prefs]\n"
           "               [--locale CODE] [--seed N] [--assets DIR] [--scene NAME] [--frames N]\n"
           "               [--log FILE] [--screenshot FILE.png]\n";
}

std::optional<std::string> Options::parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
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
            try {
                o.dt = std::stod(v);
            } catch (...) {
                return "--dt needs a number of seconds";
            }
            if (!(o.dt > 0.0 && o.dt <= 1.0)) return "--dt must be between 0 and 1 second";
            o.dtGiven = true;
        } else if (a == "--script") {
            if (!value(o.script)) return "--script needs a file";
        } else if (a == "--prefs") {
            if (!value(o.prefsPath)) return "--prefs needs a path";
        } else if (a == "--locale") {
            if (!value(o.locale)) return "--locale needs a code";
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) return "--seed needs a whole number";
        } else if (a == "--assets") {
            if (!value(o.assets)) return "--assets needs a folder";
        } else if (a == "--scene") {
            if (!value(o.mainScene)) return "--scene needs a name";
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames)) return "--frames needs a whole number";
        } else if (a == "--log") {
            if (!value(o.logPath)) return "--log needs a file";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return "--screenshot needs a file";
        } else {
            return "unknown option " + std::string(a);
        }
    }
    return std::nullopt;
}
