#pragma once
#include <string>
#include <string_view>

namespace game {

// Service identifiers from the settings, each fixed at its first read once the settings hold it.
// Until they are loaded one reads empty and is asked again next time, so nothing caches a blank.
// The cache belongs to the program's context, so a new program (or test) reads afresh.
class SettingsId {
public:
    static const std::string& get(std::string_view key);
};

}  // namespace game
