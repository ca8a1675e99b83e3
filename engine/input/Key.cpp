/*
 * Looks a key name up in a small table, ignoring case, and gives nullopt for a name not in it.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/input/Input.hpp"

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
    struct Named {
        std::string_view name;
        Key key;
    };
    // Names here must be lower case, since only the caller's letters are lowered before comparing.
    static constexpr std::array<Named, 8> kNames{{{"return", Key::Return},
                                                  {"enter", Key::Return},
                                                  {"escape", Key::Escape},
                                                  {"space", Key::Space},
                                                  {"up", Key::Up},
                                                  {"p", Key::P},
                                                  {"m", Key::M},
                                                  {"f11", Key::F11}}};
    // Comparing both full ranges makes length count, so "f1" does not match "f11".
    for (const auto& n : kNames)
        if (std::equal(n.name.begin(), n.name.end(), name.begin(), name.end(), [](char a, char b) {
                // The cast keeps a negative char out of tolower, which is undefined for it.
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return n.key;
    return std::nullopt;
}

}  // namespace engine
