/*
 * Reads the known keys one by one, each falling back to its default when missing or of the wrong
 * type, and carries the rest through to the next save.
 */
#include "platform/sdl/Preferences.hpp"

#include "engine/core/JsonReader.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Storage.hpp"

namespace platform {

Preferences Preferences::load(const std::filesystem::path& file) {
    Preferences p;
    auto text = engine::Storage::readIfPresent(file);
    // A missing file is normal on a first start, so nothing is logged.
    if (!text) return p;
    auto parsed = engine::JsonReader::parse(*text);
    if (!parsed || !parsed->is_object()) {
        engine::Log::warning("preferences: " + file.string() + " is not a JSON object, using defaults");
        return p;
    }
    auto& j = *parsed;
    if (auto w = j.find("window"); w != j.end() && w->is_object()) {
        const auto get = [&](const char* key) { return w->contains(key) && (*w)[key].is_number_integer(); };
        // The window is taken whole or not at all: all four must be integers and the size
        // positive, while x and y may be negative.
        if (get("x") && get("y") && get("width") && get("height") && (*w)["width"].get<int>() > 0 &&
            (*w)["height"].get<int>() > 0)
            p.window = Placement{(*w)["x"].get<int>(), (*w)["y"].get<int>(), (*w)["width"].get<int>(),
                                 (*w)["height"].get<int>()};
    }
    if (auto f = j.find("fullscreen"); f != j.end() && f->is_boolean()) p.fullscreen = f->get<bool>();
    if (auto m = j.find("muted"); m != j.end() && m->is_boolean()) p.muted = m->get<bool>();
    // What save writes from fields must leave _other, or an old window would be written back when
    // window is unset.
    j.erase("window");
    j.erase("fullscreen");
    j.erase("muted");
    p._other = std::move(j);
    return p;
}

engine::Result<void> Preferences::save(const std::filesystem::path& file) const {
    nlohmann::json j = _other;
    if (window)
        j["window"] = {
            {"x", window->x}, {"y", window->y}, {"width", window->width}, {"height", window->height}};
    j["fullscreen"] = fullscreen;
    j["muted"] = muted;
    return engine::Storage::writeFileAtomic(file, j.dump(2) + "\n");
}

}  // namespace platform
