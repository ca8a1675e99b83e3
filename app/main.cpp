/*
 * Parses the command line and hands the options, the platform backend and the game's hooks to the
 * engine, whose result becomes the exit code. Bad options end with 2; help and version answer
 * before an application is built.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.hpp"
#include "app/GameMain.hpp"
#include "platform/PlatformMain.hpp"

int main(int argc, char** argv) {
    // Skips argv[0], the program's own name.
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = app::identity().programName;
    auto options = engine::Options::parse(args);
    if (!options) {
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), options.error().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::Options::usage(program).c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s %s\n", program.c_str(), FW_VERSION);
        return 0;
    }
    engine::Application application(*options, &platform::makeBackend, app::hooks());
    return application.run();
}
