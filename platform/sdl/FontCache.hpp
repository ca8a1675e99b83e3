#pragma once
#include <SDL_ttf.h>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Open fonts by resource path and pixel size ("Fonts/CherryBomb-Regular" → assets/Fonts/
// CherryBomb-Regular.ttf, or .otf). A missing font is one log line and draws nothing. Every
// size is a face of its own (a hundred kilobytes or more once open), and fitting a text to its
// box tries several sizes: a font not asked for a while is closed, opened again when asked.
class FontCache {
public:
    TTF_Font* get(const std::string& resourcePath, int pixels);
    // The frame that `get` stamps as a font's last use.
    void setFrame(uint64_t frame) { _frame = frame; }
    // Closes fonts not asked for in the last `frames` frames that `held(font)` does not name
    // (held by something that draws with it later).
    template <typename Held>
    void closeUnused(uint64_t frames, Held held) {
        std::erase_if(_fonts, [&](const Entry& e) {
            return e.lastUsed + frames < _frame && (!e.font || !held(e.font.get()));
        });
    }
    std::size_t open() const { return _fonts.size(); }

private:
    struct Entry {
        std::string path;
        int pixels;
        FontPtr font;
        uint64_t lastUsed = 0;
    };
    std::vector<Entry> _fonts;
    uint64_t _frame = 0;
};

}  // namespace platform
