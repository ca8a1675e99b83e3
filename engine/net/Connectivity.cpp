/*
 * Keeps the latest answer to whether a host name resolves. With threads, a Watch owned by the
 * current context repeats the look-up on its own thread, at an interval or when refresh() asks,
 * and online() only reads the stored answer; without them the calling thread looks up itself. The
 * mutex guards stopping and asked, while the answer and the count are atomics that can be read
 * without it.
 */
#include "engine/net/Connectivity.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Context.hpp"
#include "engine/core/Threads.hpp"
#include "engine/net/HostResolver.hpp"

namespace engine {
namespace {
struct Watch {
    std::string host;
    Connectivity::Options options;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool asked = false;
    std::thread thread;

    // The program stops the watch itself; this is for a context that ends without doing so.
    ~Watch() {
        if (!thread.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            // Cleared before the look-up, so a refresh() that arrives during it stays set and the
            // wait below ends at once for another round.
            asked = false;
            // The look-up can be slow; holding the mutex through it would block refresh() and the
            // timed wait in awaitFirstAnswer().
            lock.unlock();
            const bool reached = !host.empty() && options.resolver(host);
            lock.lock();
            if (stopping) break;
            answer.store(reached);
            lookups.fetch_add(1);
            answered.notify_all();
            wake.wait_for(lock, options.every, [this] { return stopping || asked; });
        }
    }

    // Without threads the caller looks up itself: the resolver of such a build (the browser's
    // online flag) answers at once.
    void lookUpHere() {
        const bool reached = !host.empty() && options.resolver(host);
        answer.store(reached);
        lookups.fetch_add(1);
        lastLookup = std::chrono::steady_clock::now();
    }

    std::atomic<bool> answer{false};
    std::atomic<long long> lookups{0};
    std::condition_variable answered;
    std::chrono::steady_clock::time_point lastLookup;
};

// The program's watch, in its context: a context that ends stops it.
struct ConnectivityState {
    std::unique_ptr<Watch> watch;
};
ConnectivityState& state() {
    return Context::current().get<ConnectivityState>();
}
// Null without a context, its state or a started watch, so callers need one test.
Watch* current() {
    const auto* s = Context::exists() ? Context::current().find<ConnectivityState>() : nullptr;
    return s ? s->watch.get() : nullptr;
}
}  // namespace

void Connectivity::start(std::string host, Options options) {
    stop();
    if (!options.resolver) options.resolver = &HostResolver::resolves;
    auto watch = std::make_unique<Watch>();
    watch->host = std::move(host);
    watch->options = std::move(options);
    Watch* w = watch.get();
    if constexpr (!kHaveThreads) {
        w->lookUpHere();
        state().watch = std::move(watch);
        return;
    }
    w->thread = std::thread([w] {
        nameThisThread("connectivity");
        w->run();
    });
    // Must be stored before awaitFirstAnswer(), which finds the watch through current(). w stays
    // valid, since moving the pointer does not move the Watch.
    state().watch = std::move(watch);
    // awaitFirstAnswer() waits only while waitLater is set, so it is set here to wait at once; a
    // caller that set it already gets no wait now and can call awaitFirstAnswer() later.
    if (!w->options.waitLater) {
        w->options.waitLater = true;
        awaitFirstAnswer();
    }
}

void Connectivity::awaitFirstAnswer() {
    Watch* w = current();
    if (!w || !w->options.waitLater || !w->thread.joinable()) return;
    w->options.waitLater = false;  // once
    std::unique_lock lock(w->mutex);
    // Gives up after firstAnswerWait, and online() then says false until the first look-up ends.
    w->answered.wait_for(lock, w->options.firstAnswerWait, [w] { return w->lookups.load() > 0; });
}

void Connectivity::stop() {
    if (!current()) return;
    auto& w = state().watch;
    {
        // The lock must be released before join(), because run() takes it again before it can end.
        std::lock_guard lock(w->mutex);
        w->stopping = true;
    }
    w->wake.notify_all();
    // A look-up under way runs to its end; the program is leaving or a test is changing hosts.
    if (w->thread.joinable()) w->thread.join();
    w.reset();
}

bool Connectivity::online() {
    Watch* w = current();
    if constexpr (!kHaveThreads) {
        // No thread renews the answer here, so reading it does once it is as old as the interval.
        if (w && std::chrono::steady_clock::now() - w->lastLookup >= w->options.every) w->lookUpHere();
    }
    return w && w->answer.load();
}

void Connectivity::refresh() {
    Watch* w = current();
    if (!w) return;
    if constexpr (!kHaveThreads) {
        w->lookUpHere();
        return;
    }
    {
        std::lock_guard lock(w->mutex);
        w->asked = true;
    }
    w->wake.notify_all();
}

long long Connectivity::lookups() {
    const Watch* w = current();
    return w ? w->lookups.load() : 0;
}

}  // namespace engine
