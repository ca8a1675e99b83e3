#pragma once
#include <string>
#include <string_view>

namespace game {

// One service identifier from the settings, fixed at its first read once the settings hold it.
// Until they are loaded it reads empty and is asked again next time, so nothing caches a blank.
class SettingsId {
public:
    explicit SettingsId(std::string_view key) : _key(key) {}
    const std::string& get();

private:
    std::string_view _key;
    std::string _value;
    bool _fixed = false;
};

}  // namespace game
