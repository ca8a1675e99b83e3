#include "engine/scene/JsonAsset.hpp"

#include <fstream>
#include <sstream>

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
    nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded()) {
        return fail(std::string(kind) + " \"" + std::string(resourcePath) + "\" is not valid JSON");
    }
    return data;
}

}  // namespace engine
