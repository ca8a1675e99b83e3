#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "engine/core/Result.hpp"

#include <nlohmann/json.hpp>

namespace engine {

// Reads the JSON file of an asset by resource path ("Animations/Hill_Anim" is
// assets/Animations/Hill_Anim.json). On failure returns nothing and says why, naming the
// asset as `kind` ("clip", "controller").
Result<nlohmann::json> readJsonAsset(std::string_view resourcePath, std::string_view kind);

}  // namespace engine
