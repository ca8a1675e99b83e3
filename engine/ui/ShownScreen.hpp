#pragma once
#include <array>
#include <string_view>

#include "engine/core/Context.hpp"

namespace engine {

// The name of the screen the player is looking at: the game names it when its topmost screen
// changes, the window's frame statistics split their figures by it, and the window's renderer
// lets the last screen's art go at a change. Setting it copies into fixed storage, so a screen
// change allocates nothing.
class ShownScreen {
public:
    static constexpr std::size_t kMaxName = 47;
    static void set(std::string_view name);
    static std::string_view name() { return {s().name.data(), s().size}; }
    // Counts the changes, so a reader once a frame can tell a new screen without comparing names.
    static unsigned changes() { return s().changes; }

private:
    struct State {
        std::array<char, kMaxName + 1> name{};
        std::size_t size = 0;
        unsigned changes = 0;
    };
    static State& s() { return Context::current().get<State>(); }
};

}  // namespace engine
