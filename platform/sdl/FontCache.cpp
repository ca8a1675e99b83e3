/*
 * Looks up an open font by path and pixel size, opening it from the assets on a miss and stamping
 * it with the current frame for closeUnused().
 */
#include "platform/sdl/FontCache.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Storage.hpp"

namespace platform {

TTF_Font* FontCache::get(const std::string& resourcePath, int pixels) {
    for (auto& e : _fonts)
        if (e.pixels == pixels && e.path == resourcePath) {
            e.lastUsed = _frame;
            return e.font.get();
        }
    FontPtr font;
    bool found = false;
    for (const char* ext : {".ttf", ".otf"}) {
        const auto file = engine::Templates::assetPath(resourcePath, ext);
        if (!engine::Storage::exists(file)) continue;
        found = true;
        font.reset(TTF_OpenFont(file.string().c_str(), pixels));
        if (!font) engine::Log::error("font \"" + resourcePath + "\" cannot be opened: " + TTF_GetError());
        break;
    }
    if (!found) engine::Log::error("missing font \"" + resourcePath + "\"");
    // A failed font is stored too, with a null handle, so later calls return null without
    // searching or logging again until closeUnused() drops the entry.
    _fonts.push_back(Entry{resourcePath, pixels, std::move(font), _frame});
    return _fonts.back().font.get();
}

}  // namespace platform
