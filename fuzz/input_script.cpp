// The --input script reader, and feeding what it read to the input of a frame.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/InputScript.hpp"
#include "engine/core/Context.hpp"
#include "fuzz/FuzzCheck.hpp"

// Checks that input gives either an error with a text or a script that can be played to its end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context;  // each input starts from a fresh program state
    using engine::InputScript;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = InputScript::parse(text);
    if (!script) {
        FUZZ_CHECK(!script.error().empty());
        return 0;
    }
    // Starting at 0 also rejects a negative first time; equal times pass.
    double last = 0;
    for (const auto& e : script->events()) {
        FUZZ_CHECK(std::isfinite(e.time) && e.time >= last);
        last = e.time;
    }
    InputScript::Hooks hooks;
    hooks.locate = [](const std::string& path) -> std::optional<engine::Vec2> {
        // Paths of even length are found and odd ones are not, so scripts can meet both outcomes.
        if (path.size() % 2) return std::nullopt;
        return engine::Vec2{1, 2};
    };
    hooks.message = [](const std::string&, const std::string&) {};
    engine::InputFrame frame;
    // Plays one frame per event at its own time: events at 0.5, 0.5 and 2 take three frames.
    for (const auto& e : script->events()) {
        frame.beginFrame();
        script->feed(frame, e.time, hooks);
    }
    frame.beginFrame();
    // A second past the last event nothing may be left; a script without events is fed only here,
    // at 1.
    script->feed(frame, last + 1, hooks);
    FUZZ_CHECK(script->finished());
    return 0;
}
