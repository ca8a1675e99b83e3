#include "engine/scene/JsonAsset.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/JsonReader.hpp"
#include "engine/scene/Templates.hpp"

namespace engine {

std::optional<nlohmann::json> readJsonAsset(std::string_view resourcePath, std::string_view kind,
                                            std::string& error) {
    const auto file = Templates::assetPath(resourcePath, ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error =
            "missing " + std::string(kind) + " \"" + std::string(resourcePath) + "\" (" + file.string() + ")";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto data = JsonReader::parse(text.str());
    if (!data) {
        error = std::string(kind) + " \"" + std::string(resourcePath) + "\" is not valid JSON";
        return std::nullopt;
    }
    return data;
}

}  // namespace engine
