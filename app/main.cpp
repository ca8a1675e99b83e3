#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.hpp"
#include "app/GameMain.hpp"
#include "platform/PlatformMain.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = engine::Options::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "flying-wumpet: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::Options::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("flying-wumpet %s\n", FW_VERSION);
        return 0;
    }
    engine::Application application(*options, &platform::makeBackend, app::hooks());
    return application.run();
}
