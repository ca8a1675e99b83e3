#include "engine/core/JsonReader.hpp"

namespace engine {

int JsonReader::depth(std::string_view text, int limit) {
    int level = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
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
                if (level > 0) --level;
                break;
            default:
                break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> JsonReader::parse(std::string_view text, std::string* error) {
    if (depth(text) > kMaxDepth) {
        if (error) *error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // no exception leaves a read
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
