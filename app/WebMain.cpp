// The program in a web page. The page (web/index.html) mounts the save folder, writes the
// page's settings and passes the command line; the browser's animation callback runs frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.hpp"
#include "engine/app/SceneDump.hpp"
#include "engine/core/Log.hpp"
#include "app/GameMain.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/web/WebPlatform.hpp"

namespace {
std::unique_ptr<engine::Application> s_app;
std::string s_answer;  // what the last query below returned, alive until the next

// clang-format off
EM_JS(void, fw_page_ended, (int code), { if (Module.fwEnded) Module.fwEnded(code); });
// clang-format on

void ended() {
    emscripten_cancel_main_loop();
    const int code = s_app ? s_app->finish() : 2;
    fw_page_ended(code);
}

void frame() {
    if (!s_app->step()) {
        ended();
        return;
    }
    EM_ASM({ Module.fwFrame(); });
}
}  // namespace

extern "C" {
// The page is being hidden: one frame now, so the pause reaches the game (and its save)
// before the browser stops calling back.
EMSCRIPTEN_KEEPALIVE void fw_web_hidden() {
    if (s_app && s_app->scene() && !s_app->step()) ended();
}

// For the page's tests: the scene as the desktop's --dump-scene writes it.
EMSCRIPTEN_KEEPALIVE const char* fw_web_scene() {
    engine::Scene* scene = s_app ? s_app->scene() : nullptr;
    s_answer = scene ? engine::dumpScene(*scene).dump() : "{}";
    return s_answer.c_str();
}

// Where an object (by the end of its path, as input scripts name them) is on the screen, as
// fractions of its width and height: "x y", or "" when there is no such active object.
EMSCRIPTEN_KEEPALIVE const char* fw_web_locate(const char* path) {
    engine::Scene* scene = s_app ? s_app->scene() : nullptr;
    engine::GameObject* o = scene ? scene->findByPathSuffix(path) : nullptr;
    if (!o || !o->activeInHierarchy()) return "";
    const engine::Vec2 p = engine::View::worldToScreen(o->position().xy());
    s_answer = std::to_string(p.x / static_cast<float>(engine::View::screenWidth())) + " " +
               std::to_string(p.y / static_cast<float>(engine::View::screenHeight()));
    return s_answer.c_str();
}
}

int main(int argc, char** argv) try {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = app::identity().programName;
    auto options = engine::Options::parse(args);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), options.error().c_str());
        ended();
        return 2;
    }
    s_app = std::make_unique<engine::Application>(*options, &platform::makeWebBackend, app::hooks());
    // The game's log lines in the browser's console.
    engine::Log::toStdout(true);
    if (!s_app->start()) {
        ended();
        return 1;
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "%s: cannot start: %s\n", app::identity().programName.c_str(), e.what());
    ended();
    return 1;
}
