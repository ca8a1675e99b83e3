#pragma once
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace engine {

// True when all of s is one decimal number (std::from_chars rules: no blanks, no '+', no hex).
// The browser toolchain's libc++ has no floating-point from_chars; strtod stands in there.
inline bool parseDouble(std::string_view s, double& out) {
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
#else
    if (s.empty() || s.find_first_of(" \t\n\r\f\v+xXpP") != std::string_view::npos) return false;
    const std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
#endif
}

}  // namespace engine
