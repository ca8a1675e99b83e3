#pragma once

namespace game {

// Registers the screens, overlays and UI helpers that templates name.
void registerUIComponents();

}  // namespace game
