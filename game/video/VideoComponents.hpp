#pragma once

namespace game {

// Registers the video channel's component types: TobbinTVMenu, VideoList, VideoItem.
void registerVideoComponents();

}  // namespace game
