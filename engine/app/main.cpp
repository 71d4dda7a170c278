/*
 * Turns the command line into options and runs the app; a parse error exits with status 2 before
 * an App exists.
 */
#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/Options.h"

int main(int argc, char** argv) {
    Options options;
    if (auto error = Options::parse(argc, argv, options)) {
        std::fprintf(stderr, "%s\n%s", error->c_str(), Options::usage());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", Options::help().c_str());
        return 0;
    }
    App app(options);
    return app.run();
}
