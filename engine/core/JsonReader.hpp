#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.hpp"

namespace engine {

// The one way the program reads JSON text from outside (files, downloads, settings): the
// nesting is measured on the text before anything is built, because copying, printing or
// destroying a value recurses once per level and a "[[[[..." of a few kilobytes would
// overflow the stack. No reader of ours needs more than a handful of levels.
class JsonReader {
public:
    static constexpr int kMaxDepth = 64;

    // The value, or the reason it cannot be had (the parser's message, or "nested more than 64
    // levels deep").
    static Result<nlohmann::json> parse(std::string_view text);
    // The deepest nesting of arrays and objects in the text, strings skipped; stops counting
    // once past `limit`.
    static int depth(std::string_view text, int limit = kMaxDepth);
};

}  // namespace engine
