#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// Why an operation failed: one plain line for the log.
struct Failure {
    std::string text;
};
inline Failure fail(std::string text) {
    return {std::move(text)};
}

// What an operation that can fail gives back: its value, or the text of its failure.
// `if (auto r = load(...))` tests for a value; `r.error()` is empty unless it failed.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}  // NOLINT: a value is a success
    template <class U>
        requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Failure>)
    Result(U&& value) : _value(T(std::forward<U>(value))) {}  // NOLINT
    Result(Failure failure) : _error(std::move(failure.text)) {}  // NOLINT: so is a failure

    bool ok() const { return _value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() & { return *_value; }
    const T& value() const& { return *_value; }
    T&& value() && { return std::move(*_value); }
    T& operator*() & { return *_value; }
    const T& operator*() const& { return *_value; }
    T&& operator*() && { return std::move(*_value); }
    T* operator->() { return &*_value; }
    const T* operator->() const { return &*_value; }
    T valueOr(T fallback) const& { return _value ? *_value : std::move(fallback); }
    const std::string& error() const { return _error; }
    // The value as an optional, dropping the failure's text.
    std::optional<T> take() && { return std::move(_value); }
    // Equal to a value as an optional is: holding one equal to it.
    friend bool operator==(const Result& r, const T& v) { return r.ok() && *r == v; }

private:
    std::optional<T> _value;
    std::string _error;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : _error(std::move(failure.text)), _failed(true) {}  // NOLINT

    bool ok() const { return !_failed; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return _error; }

private:
    std::string _error;
    bool _failed = false;
};

}  // namespace engine
