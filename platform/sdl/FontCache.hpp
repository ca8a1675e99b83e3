#pragma once
#include <SDL_ttf.h>
#include <string>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Open fonts by resource path and pixel size ("Fonts/CherryBomb-Regular" → assets/Fonts/
// CherryBomb-Regular.ttf, or .otf). A missing font is one log line and draws nothing.
class FontCache {
public:
    TTF_Font* get(const std::string& resourcePath, int pixels);

private:
    struct Entry {
        std::string path;
        int pixels;
        FontPtr font;
    };
    std::vector<Entry> _fonts;
};

}  // namespace platform
