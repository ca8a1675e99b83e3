#pragma once
#include "engine/routine/Coroutine.hpp"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

// A resumable routine: a C++20 coroutine returning Routine, owned by the component that
// starts it. Waits: co_await waitSeconds(s), nextFrame(), waitUntil(predicate).
class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, Condition };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;           // game time at which a Seconds wait is over
        uint64_t suspendedFrame = 0;   // no wait resumes in the frame it began
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

namespace detail {
void markSuspended(Routine::promise_type& p);
double gameTime();
}  // namespace detail

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        auto& p = h.promise();
        p.wait = Routine::WaitKind::Seconds;
        p.resumeAt = detail::gameTime() + seconds;
        detail::markSuspended(p);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::WaitKind::Frame;
        detail::markSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = Routine::WaitKind::Condition;
        h.promise().condition = std::move(condition);
        detail::markSuspended(h.promise());
    }
    void await_resume() const noexcept {}
};

// Waits a span of scaled game time: resumes in the first frame whose summed time reaches it.
inline WaitSeconds waitSeconds(float seconds) { return WaitSeconds{seconds}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

}  // namespace engine
