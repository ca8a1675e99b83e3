/*
 * Holds the configuration as one JSON object in the current Context and reads values out of it
 * with fallbacks. load() puts the defaults in place and passes an optional second file through
 * apply(), which accepts only keys already present with a fitting kind of value. The typed getters
 * give the fallback when a key is missing or holds another type, so they can be called before
 * load() too.
 */
#include "engine/storage/Settings.hpp"

#include "engine/core/Context.hpp"

#include <utility>
#include <vector>

#include "engine/core/JsonReader.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {
namespace {
struct ValuesState {
    Settings::Json value = Settings::Json::object();
};
Settings::Json& values() { return Context::current().get<ValuesState>().value; }
// Copying a value recurses once per level: a --config file of "[[[[..." would overflow the
// stack, and no setting nests more than a few levels.
constexpr int kMaxDepth = 64;
// Walks with a list of its own instead of recursing, so deep input cannot exhaust the stack here
// either. The root has depth 0 and its values depth 1; a node at depth 65 is the first to be
// refused.
bool nestsTooDeeply(const Settings::Json& root) {
    std::vector<std::pair<const Settings::Json*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        // Copied out before pop_back() because the slot is gone after it, and emplace_back() may
        // move the list.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth) return true;
        if (node->is_structured())
            for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return false;
}
// a is the present value and b the new one. Whole numbers and fractions mix, so 1 may become 0.5.
// A null present value takes anything, while a new null is accepted only over a text or another
// null.
bool sameKind(const Settings::Json& a, const Settings::Json& b) {
    if (a.is_number() && b.is_number()) return true;
    if (a.is_null() || b.is_null()) return a.is_null() || b.is_string() || a.is_string();
    return a.type() == b.type();
}
Result<Settings::Json> readJson(const std::filesystem::path& file) {
    // Settings are a few kilobytes; a device or a FIFO named here must not hang the start.
    auto text = Storage::readFile(file, 1u << 20);
    if (!text) return fail("cannot read settings file " + file.string() + " (" + text.error() + ")");
    auto j = JsonReader::parse(*text);
    if (!j || !j->is_object())
        return fail("settings file " + file.string() + " is not a JSON object" + (j ? "" : ": " + j.error()));
    return std::move(*j);
}
}  // namespace

Result<void> Settings::load(const std::filesystem::path& defaults,
                            const std::optional<std::filesystem::path>& overrides) {
    auto base = readJson(defaults);
    if (!base) return fail(base.error());
    // The defaults are in place from here on, so a bad override file returns an error but leaves
    // them loaded.
    values() = std::move(*base);
    if (!overrides) return {};
    auto extra = readJson(*overrides);
    if (!extra) return fail(extra.error());
    return apply(*extra, overrides->string());
}

Result<void> Settings::apply(const Json& overrides, std::string_view where) {
    if (!overrides.is_object()) return fail(std::string(where) + ": settings must be a JSON object");
    if (nestsTooDeeply(overrides)) return fail(std::string(where) + ": settings nest too deeply");
    auto& v = values();
    for (const auto& [key, value] : overrides.items()) {
        if (!v.contains(key)) return fail(std::string(where) + ": unknown setting \"" + key + "\"");
        if (!sameKind(v[key], value))
            return fail(std::string(where) + ": setting \"" + key + "\" has the wrong type");
    }
    // Reached only when every key has passed, so a refused set of overrides changes nothing. Each
    // value is replaced whole: an object given here is not merged with the old one.
    for (const auto& [key, value] : overrides.items()) v[key] = value;
    return {};
}

// Anything but an object becomes an empty one, because the lookups by key need an object.
void Settings::reset(const Json& defaults) { values() = defaults.is_object() ? defaults : Json::object(); }

bool Settings::has(std::string_view key) { return values().contains(key); }

std::string Settings::string(std::string_view key, std::string_view fallback) {
    auto& v = values();
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

bool Settings::boolean(std::string_view key, bool fallback) {
    auto& v = values();
    auto it = v.find(key);
    return it != v.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

double Settings::number(std::string_view key, double fallback) {
    auto& v = values();
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : fallback;
}

const Settings::Json& Settings::all() { return values(); }

// Unlike apply(), this checks neither key nor type: an unknown key is simply added.
void Settings::set(std::string_view key, Json value) { values()[std::string(key)] = std::move(value); }

}  // namespace engine
