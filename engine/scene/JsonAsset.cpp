/*
 * Turns a resource path into a file under the asset root, reads it whole and parses it, naming the
 * kind and path in either failure.
 */
#include "engine/scene/JsonAsset.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/JsonReader.hpp"
#include "engine/scene/Templates.hpp"

namespace engine {

Result<nlohmann::json> readJsonAsset(std::string_view resourcePath, std::string_view kind) {
    const auto file = Templates::assetPath(resourcePath, ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return fail("missing " + std::string(kind) + " \"" + std::string(resourcePath) + "\" (" +
                    file.string() + ")");
    }
    std::stringstream text;
    text << in.rdbuf();
    auto data = JsonReader::parse(text.str());
    // Only parsing is checked here; the top-level type is left to the caller.
    if (!data) return fail(std::string(kind) + " \"" + std::string(resourcePath) + "\" is not valid JSON");
    return std::move(*data);
}

}  // namespace engine
