/*
 * Looks identifiers up in a per-context map that is filled from the settings one key at a time.
 */
#include "game/data/SettingsId.hpp"

#include <map>

#include "engine/core/Context.hpp"
#include "engine/storage/Settings.hpp"

namespace game {
namespace {
struct FixedIds {
    std::map<std::string, std::string, std::less<>> values;
    const std::string empty;
};
}  // namespace

const std::string& SettingsId::get(std::string_view key) {
    auto& ids = engine::Context::current().get<FixedIds>();
    if (auto it = ids.values.find(key); it != ids.values.end()) return it->second;
    if (!engine::Settings::has(key)) return ids.empty;
    // std::map nodes stay in place, so references handed out earlier remain valid when other keys
    // are added.
    return ids.values.emplace(std::string(key), engine::Settings::string(key)).first->second;
}

}  // namespace game
