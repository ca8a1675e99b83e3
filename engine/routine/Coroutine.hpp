#pragma once
// The coroutine library under one name: <coroutine> where the standard library has it, else
// the experimental one (the libc++ of the browser toolchain has only that).
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
// clang looks up std::experimental::coroutine_traits with a warning at every coroutine; it is
// the only library there is here.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
