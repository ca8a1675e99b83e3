#pragma once

namespace game {

// Registers the flight world's component types (plane, course, scenery, companion).
void registerFlightComponents();

}  // namespace game
