#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace engine {

// Whether the connectivity host resolves, kept current by a thread of its own so that no frame
// waits for the system's resolver. The thread looks the host up when it starts, every few
// seconds after that, and soon after each network request ends (Http reports each outcome);
// the main thread only reads the last answer.
class Connectivity {
public:
    using Resolver = std::function<bool(const std::string& host)>;
    struct Options {
        std::chrono::milliseconds every{5000};
        // How long start() (or, with `waitLater`, awaitFirstAnswer()) waits for the first answer,
        // so the program's first frames see it when the resolver is quick. Start-up only; a slow
        // resolver answers later instead.
        std::chrono::milliseconds firstAnswerWait{2000};
        // start() returns at once and the wait is awaitFirstAnswer()'s: the program's first
        // picture goes up while the look-up runs.
        bool waitLater = false;
        // The system resolver unless a test puts its own in.
        Resolver resolver;
    };

    // Watches `host` (replacing a watch already running). An empty host is never online.
    static void start(std::string host, Options options);
    static void start(std::string host) { start(std::move(host), Options{}); }
    // Waits (once, up to the watch's firstAnswerWait) for the first answer of a watch started
    // with waitLater; nothing to do otherwise.
    static void awaitFirstAnswer();
    // Ends the watch and joins its thread; online() is false after it.
    static void stop();

    // The last answer: false before the first one and when nothing is watched. Never blocks.
    static bool online();
    // Asks for a look-up soon. Never blocks.
    static void refresh();
    // Look-ups finished since start (tests wait on the count instead of on time).
    static long long lookups();
};

}  // namespace engine
