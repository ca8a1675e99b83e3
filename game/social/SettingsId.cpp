/*
 * Copies the setting once its key exists, then returns that copy without looking again.
 */
#include "game/social/SettingsId.hpp"

#include "engine/storage/Settings.hpp"

namespace game {

const std::string& SettingsId::get() {
    if (!_fixed && engine::Settings::has(_key)) {
        _value = engine::Settings::string(_key);
        _fixed = true;
    }
    return _value;
}

}  // namespace game
