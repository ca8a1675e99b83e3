/*
 * Turns a text of timed commands into pointer, key and application events, then replays them into
 * the input of each frame. parse() checks the whole text first and gives either a complete script
 * or the first error with its line number, so feed() can rely on what parse() stored. feed() walks
 * the events once, in file order, through a cursor that never goes back. A tap or click spans two
 * feed() calls, so its release is carried over in the object.
 */
#include "engine/input/InputScript.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/ParseNumber.hpp"
#include "engine/render/View.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {
namespace {
// Splits at blanks and tabs, but the last word allowed takes the rest of the line with its inner
// blanks and loses only trailing ones. With a limit of 2, "1.5 tap 10 20" gives "1.5" and "tap 10
// 20". The words are views into the line and live no longer than its text.
std::vector<std::string_view> splitWords(std::string_view line, std::size_t maxWords) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (words.size() + 1 == maxWords) {  // the rest of the line is one word
            auto rest = line.substr(i);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
                rest.remove_suffix(1);
            if (!rest.empty()) words.push_back(rest);  // "1 \r\t" has no second word
            break;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// from_chars also reads "inf" and "nan". A NaN time would pass both comparisons in parse() and
// then never be due in feed(), holding up every event behind it.
bool parseNumber(std::string_view s, double& out) {
    return parseDouble(s, out) && std::isfinite(out);
}
}  // namespace

Result<InputScript> InputScript::parse(std::string_view text) {
    using Kind = Event::Kind;
    InputScript script;
    int lineNo = 0;
    double lastTime = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            return engine::fail("input script line " + std::to_string(lineNo) + ": " + why);
        };
        auto words = splitWords(line, 2);
        if (words.size() < 2) return fail("expected TIME COMMAND");
        Event e;
        e.line = lineNo;
        if (!parseNumber(words[0], e.time) || e.time < 0) return fail("bad time \"" + std::string(words[0]) + "\"");
        // feed() looks only at the next event, so the list must be in time order; equal times are
        // allowed and keep their file order.
        if (e.time < lastTime) return fail("times must not go backwards");
        lastTime = e.time;
        auto rest = splitWords(words[1], 3);
        const std::string_view cmd = rest[0];
        auto readPoint = [&](bool optional) -> bool {
            if (rest.size() == 1 && optional) return true;
            if (rest.size() < 2) return false;
            // Splits again with room for more than two words, so that "press 3 4 5" shows up as
            // three numbers and is refused, instead of leaving "4 5" as one word.
            auto xy = splitWords(words[1].substr(cmd.size()), 8);
            double x = 0, y = 0;
            if (xy.size() != 2 || !parseNumber(xy[0], x) || !parseNumber(xy[1], y)) return false;
            e.position = Vec2{static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        if (cmd == "tap") {
            e.kind = Kind::Tap;
            if (!readPoint(true)) return fail("tap takes no point or X Y");
        } else if (cmd == "press" || cmd == "move" || cmd == "release") {
            e.kind = cmd == "press" ? Kind::Press : cmd == "move" ? Kind::Move : Kind::Release;
            if (!readPoint(false)) return fail(std::string(cmd) + " takes X Y");
        } else if (cmd == "flap" || cmd == "back" || cmd == "pause" || cmd == "resume") {
            if (rest.size() != 1) return fail(std::string(cmd) + " takes nothing");
            e.kind = cmd == "flap" ? Kind::Flap : cmd == "back" ? Kind::Back : cmd == "pause" ? Kind::Pause : Kind::Resume;
        } else if (cmd == "key") {
            e.kind = Kind::Key;
            auto arg = splitWords(words[1], 2);
            if (arg.size() != 2) return fail("key takes a NAME");
            const auto key = keyFromName(arg[1]);
            if (!key) return fail("unknown key \"" + std::string(arg[1]) + "\"");
            e.key = *key;
        } else if (cmd == "click") {
            e.kind = Kind::Click;
            // The limit of 2 keeps blanks in a path: "click Menu/Play Button" names the object
            // "Menu/Play Button".
            auto arg = splitWords(words[1], 2);
            if (arg.size() != 2) return fail("click takes a PATH");
            e.path = std::string(arg[1]);
        } else if (cmd == "message") {
            e.kind = Kind::Message;
            // Here the third word is the rest: "message say hello there" gives handler "say" and
            // text "hello there"; without a third word the text stays empty.
            auto arg = splitWords(words[1], 3);
            if (arg.size() < 2) return fail("message takes HANDLER [TEXT]");
            e.path = std::string(arg[1]);
            if (arg.size() == 3) e.text = std::string(arg[2]);
        } else {
            return fail("unknown command \"" + std::string(cmd) + "\"");
        }
        script._events.push_back(std::move(e));
    }
    return script;
}

Result<InputScript> InputScript::load(const std::string& file) {
    const auto text = Storage::readFile(file, kMaxBytes);
    if (!text) return fail("cannot read input script " + file + " (" + text.error() + ")");
    return parse(*text);
}

void InputScript::feed(InputFrame& frame, double now, const Hooks& hooks) {
    using Kind = Event::Kind;
    // The release of an earlier call's tap comes before the new events, so a tap due now can set
    // pointerHeld again and leave its own release pending.
    if (_releasePending) {
        frame.pointerReleased = true;
        frame.pointerHeld = false;
        frame.pointerPosition = _releaseAt;
        _releasePending = false;
    }
    const Vec2 centre{static_cast<float>(View::screenWidth()) / 2, static_cast<float>(View::screenHeight()) / 2};
    // However many events a script puts at one moment, a frame handles a bounded number; the
    // rest follow in the next frames.
    for (int handled = 0; handled < kMaxEventsPerFrame && _next < _events.size() && _events[_next].time <= now + 1e-9;
         ++handled) {
        // The cursor moves on before the event is handled, so a click that finds no object is
        // skipped, not tried again.
        const Event& e = _events[_next++];
        auto pressAt = [&](Vec2 p) {
            // A tap is a press in this frame and its release in the next.
            frame.pointerPressed = true;
            frame.pointerHeld = true;
            frame.pointerPosition = p;
            _releasePending = true;
            _releaseAt = p;
        };
        switch (e.kind) {
            case Kind::Tap: pressAt(e.position.value_or(centre)); break;
            case Kind::Press:
                frame.pointerPressed = true;
                frame.pointerHeld = true;
                // parse() refuses press, move and release without a point, so the position is set
                // here and in the two other cases that read it unchecked.
                frame.pointerPosition = *e.position;
                break;
            case Kind::Move: frame.pointerPosition = *e.position; break;
            case Kind::Release:
                frame.pointerReleased = true;
                frame.pointerHeld = false;
                frame.pointerPosition = *e.position;
                break;
            case Kind::Flap: frame.flap(); break;
            case Kind::Back: frame.backPressed = true; break;
            case Kind::Key: frame.key(e.key); break;
            case Kind::Pause: frame.applicationPause = true; break;
            case Kind::Resume: frame.applicationPause = false; break;
            case Kind::Click: {
                // The object is located when the click is due, not when the script is read, so it
                // may have moved or appeared in the meantime.
                auto p = hooks.locate ? hooks.locate(e.path) : std::nullopt;
                if (!p) {
                    Log::info("input script: no active object \"" + e.path + "\" to click");
                    break;
                }
                pressAt(*p);
                break;
            }
            case Kind::Message:
                if (hooks.message) hooks.message(e.path, e.text);
                break;
        }
    }
}

}  // namespace engine
