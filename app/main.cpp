#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.hpp"
#include "game/GameMain.hpp"
#include "platform/PlatformMain.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = engine::Options::parse(args);
    if (!options) {
        std::fprintf(stderr, "flying-wumpet: %s (see --help)\n", options.error().c_str());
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
    game::registerComponents();
    auto backend = platform::makeBackend(*options);
    engine::Application app(*options, std::move(backend), game::hooks());
    return app.run();
}
