/*
 * Turns JSON text into a value or an error message. depth() first scans the raw characters, and
 * only text within the limit reaches the library's parser, whose handler builds the value and
 * keeps the error.
 */
#include "engine/core/JsonReader.hpp"

namespace engine {
namespace {
// The parser's own message for a broken text, without an exception leaving the parser.
struct ErrorKeepingReader : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using json_sax_dom_parser::json_sax_dom_parser;
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        error = e.what();
        // Returning false stops the parser and makes sax_parse() report failure.
        return false;
    }
    std::string error;
};
}  // namespace

// Text such as {"a": [1, "[["]} gives 2, as the brackets inside the string do not count.
int JsonReader::depth(std::string_view text, int limit) {
    int level = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // Whatever follows a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++level > deepest) {
                    deepest = level;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closing bracket must not push the level below zero and hide later
                // nesting; rejecting it is left to the parser.
                if (level > 0) --level;
                break;
            default:
                break;
        }
    }
    return deepest;
}

Result<nlohmann::json> JsonReader::parse(std::string_view text) {
    if (depth(text) > kMaxDepth) return fail("nested more than " + std::to_string(kMaxDepth) + " levels deep");
    nlohmann::json root;
    // The false turns off exceptions in the base handler.
    ErrorKeepingReader reader(root, false);
    if (!nlohmann::json::sax_parse(text, &reader)) return fail(reader.error);
    return root;
}

}  // namespace engine
