#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Result.hpp"

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace engine {

// Scripted input, one event a line: "TIME tap [X Y]", "TIME press X Y", "TIME move X Y",
// "TIME release X Y", "TIME flap", "TIME back", "TIME key NAME", "TIME click PATH", "TIME pause", "TIME resume",
// "TIME message HANDLER TEXT". TIME is seconds of game time; X Y are screen pixels; '#' starts
// a comment line. An event reaches the first frame whose game time reaches its TIME.
class InputScript {
public:
    // A script is a file of at most this size.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    // Events reaching one frame; more at one moment wait for the next frames.
    static constexpr int kMaxEventsPerFrame = 64;

    struct Event {
        enum class Kind { Tap, Press, Move, Release, Flap, Back, Key, Click, Pause, Resume, Message };
        double time = 0;
        Kind kind = Kind::Tap;
        std::optional<Vec2> position;
        engine::Key key = engine::Key::Return;
        std::string path;  // click: object path; message: handler name
        std::string text;  // message: its text
        int line = 0;
    };
    struct Hooks {
        // Screen point of an object for "click" (nullopt: no such active object).
        std::function<std::optional<Vec2>(const std::string& path)> locate;
        std::function<void(const std::string& handler, const std::string& text)> message;
    };

    static Result<InputScript> parse(std::string_view text);
    static Result<InputScript> load(const std::string& file);

    // Applies every event due at game time `now` to this frame's input.
    void feed(InputFrame& frame, double now, const Hooks& hooks);
    bool finished() const { return _next >= _events.size() && !_releasePending; }
    const std::vector<Event>& events() const { return _events; }

private:
    std::vector<Event> _events;
    std::size_t _next = 0;
    bool _releasePending = false;
    Vec2 _releaseAt;
};

}  // namespace engine
