/*
 * Turns JSON object trees into live scene objects and live objects back into JSON. Parsed files
 * sit in a cache belonging to the current Context; an optional background thread parses ahead into
 * a second, mutex-guarded map, from which load() moves finished entries into the cache, and the
 * thread itself never touches the cache. Instantiating runs a TemplateBuilder: build() creates
 * objects and queues field values, finish() loads those values and then wakes and enables the
 * components, and a failure in either leads to abandon(). Copying is serializing followed by the
 * same build.
 */
#include "engine/scene/Templates.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Context.hpp"
#include "engine/core/JsonReader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Threads.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Layers.hpp"
#include "engine/scene/Scene.hpp"

namespace engine {
namespace {
// The default is a relative path, so it is looked up from the working directory until
// setAssetRoot() is called.
struct RootPathState {
    std::filesystem::path value = "assets";
};
std::filesystem::path& rootPath() { return Context::current().get<RootPathState>().value; }
// load() hands out pointers into this map. Map nodes stay where they are when other entries are
// added, so a template being built keeps its data while nested ones are loaded; clearing the cache
// ends those pointers.
struct CacheState {
    std::map<std::string, Json, std::less<>> value;
};
std::map<std::string, Json, std::less<>>& cache() { return Context::current().get<CacheState>().value; }

// A template file read and parsed; a failure names the template by its resource path.
Result<Json> readTemplate(const std::filesystem::path& file, std::string_view resourcePath) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("missing template \"" + std::string(resourcePath) + "\" (" + file.string() + ")");
    // Read whole into a string of the file's size, not a stream's growing buffer and a copy.
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::string text;
    // The size is only a first guess: gcount() cuts the text to what was really read if the file
    // got shorter meanwhile. Where the size cannot be had, the stream is read to its end instead.
    if (!error) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    auto j = JsonReader::parse(text);
    if (!j || !j->is_object())
        return fail("template \"" + std::string(resourcePath) + "\" is not a JSON object");
    return std::move(*j);
}

// Every template under Prefabs read and parsed on a low-priority thread of its own; load()
// takes what it has finished, so a screen's first build does not parse its files in that frame.
struct PreloadState {
    // Guards ready and loaded, which both threads use. The thread does not hold it while parsing a
    // file, so load() never waits here for a parse to end.
    std::mutex mutex;
    std::map<std::string, Json, std::less<>> ready;
    // Read on the main thread already (before the thread started, or before it got there):
    // parsed once, not kept twice.
    std::set<std::string, std::less<>> loaded;
    std::atomic<bool> stop{false};
    std::thread thread;

    ~PreloadState() { end(); }
    // Stops the walk and forgets its results. The thread looks at stop between files, so the join
    // waits for the file in hand at most. Clearing comes after the join so that no late entry can
    // slip in, and resetting stop lets preloadAll() start a new run.
    void end() {
        stop = true;
        if (thread.joinable()) thread.join();
        stop = false;
        std::lock_guard lock(mutex);
        ready.clear();
        loaded.clear();
    }
    void run(std::filesystem::path root) {
        lowerThisThreadPriority();
        std::error_code error;
        const std::string rootText = root.generic_string();
        // A missing Prefabs folder or a failure while walking sets error and ends the loop; what
        // was parsed by then stays in ready.
        for (auto it = std::filesystem::recursive_directory_iterator(root / "Prefabs", error);
             !error && it != std::filesystem::recursive_directory_iterator() && !stop; it.increment(error)) {
            if (it->is_directory(error) && it->path().filename() == "Dev") {
                // The developer's test scenes: a run that shows one reads it first thing.
                it.disable_recursion_pending();
                continue;
            }
            // The resource path from the file's own: a string or two, not a path's parts.
            std::string name = it->path().generic_string();
            if (!name.ends_with(".json")) continue;
            name.resize(name.size() - 5);
            // With the root "assets", "assets/Prefabs/UI/TitleMenu" loses its first 7 characters.
            // A root written "assets/" already holds the slash, so the slash test fails and the
            // path library works the name out below.
            if (name.starts_with(rootText) && name.size() > rootText.size() && name[rootText.size()] == '/') {
                name.erase(0, rootText.size() + 1);
            } else {
                auto relative = it->path().lexically_relative(root);
                relative.replace_extension();
                name = relative.generic_string();
            }
            {
                std::lock_guard lock(mutex);
                if (loaded.contains(name)) continue;
            }
            auto j = readTemplate(it->path(), name);
            if (!j) continue;  // load() says why, when it is asked for it
            std::lock_guard lock(mutex);
            // Asked a second time because load() may have read the same file while it was being
            // parsed here; the main thread's result is then the one in use and this one is
            // dropped.
            if (!loaded.contains(name)) ready.emplace(name, std::move(*j));
        }
    }
};
}  // namespace

// Builds a tree in two passes: objects and components first, then every field (so references
// can point anywhere in the tree), then awake and enable in tree order.
class TemplateBuilder {
public:
    TemplateBuilder(Scene& scene, std::string where) : _scene(scene), _where(std::move(where)) {}

    // contextRoot is the root of the template file this node belongs to (nullptr: this node is one).
    GameObject* build(const Json& node, GameObject* parent, GameObject* contextRoot = nullptr, int depth = 0) {
        if (!node.is_object()) return fail("a node is not an object");
        // Children and nested templates both add one to depth, so a template that builds itself
        // ends in this error at depth 33 instead of recursing without end.
        if (depth > 32) return fail("templates nest too deeply");
        GameObject* object = nullptr;
        const bool nested = node.contains("template");
        if (nested) {
            if (!node["template"].is_string()) return fail("\"template\" is not a text");
            const auto data = Templates::load(node["template"].get<std::string>());
            if (!data) return fail(data.error());
            // The null contextRoot makes the inner file's root the base for that file's own
            // references. The object that comes back stands for this node too, so the keys,
            // components and children below are added on top of what the inner template made.
            object = build(**data, parent, nullptr, depth + 1);
            if (!object) return nullptr;
        } else {
            object = _scene.createObject("GameObject", parent);
            if (!_root) _root = object;
        }
        if (!contextRoot) contextRoot = object;

        // Runs after a nested build, so a name or position given here replaces the inner
        // template's. Keys that begin with an underscore are passed over; any other unknown key is
        // an error, which catches misspellings.
        for (const auto& [key, value] : node.items()) {
            if (key == "template" || key == "children" || key == "components" || key == "set" || key[0] == '_')
                continue;
            if (!applyObjectKey(*object, key, value)) return fail("bad value for \"" + key + "\" on " + object->name());
        }
        if (node.contains("components")) {
            if (!node["components"].is_array()) return fail("\"components\" is not a list");
            for (const auto& c : node["components"])
                if (!addComponent(*object, c, contextRoot)) return nullptr;
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) return fail("\"children\" is not a list");
            for (const auto& child : node["children"])
                if (!build(child, object, contextRoot, depth + 1)) return nullptr;
        }
        // Done last so that a path can also reach the children and components this node has just
        // added. The values are queued behind the inner template's own and finish() applies them
        // in queue order, so for the same field the override is the one that stays.
        if (node.contains("set")) {
            if (!nested) return fail("\"set\" needs a \"template\"");
            if (!node["set"].is_object()) return fail("\"set\" is not an object");
            for (const auto& [key, value] : node["set"].items())
                if (!addOverride(*object, key, value, contextRoot)) return nullptr;
        }
        return object;
    }

    // Applies fields, then wakes the tree. Returns false (and destroys what was built) on error.
    bool finish() {
        // Every object exists by now, so a reference may point to any of them. Each one is
        // resolved from the root of the file that wrote it, which a.root holds.
        for (auto& a : _assignments) {
            BindContext ctx;
            ctx.root = a.root;
            ctx.where = _where;
            if (!a.field->load(*a.component, a.value, ctx)) {
                std::string detail = ctx.error.empty() ? "bad value" : ctx.error;
                fail(detail + " for " + std::string(a.component->typeName()) + "." + a.field->name + " on " +
                     a.component->gameObject()->path());
                return false;
            }
        }
        // An earlier awake() may have destroyed this component. Its memory is kept until the frame
        // ends, so the pointer can still be asked. _awoken is set before the call, so the
        // component already counts as woken inside its own awake().
        for (Component* c : _components) {
            if (c->isRetired()) continue;
            c->_awoken = true;
            c->awake();
        }
        // A pass of its own, so that each onEnable() finds the whole tree awake. Activity is asked
        // only now because an awake() may have changed it.
        for (Component* c : _components)
            if (!c->isRetired() && c->isActiveAndEnabled()) c->onEnable();
        return true;
    }

    // _root is the first object created. If the top node is itself a template, that object comes
    // from the innermost nested build, yet it is still the top of the whole tree, so destroying it
    // takes everything built so far. It is null when nothing was created.
    void abandon() {
        if (_root) _scene.destroy(_root);
    }

    const std::string& error() const { return _error; }
    GameObject* root() const { return _root; }

private:
    // A field value waiting for finish(). root is the base for references in value; for a "set"
    // entry that is the root of the file holding the "set", not of the nested template it changes.
    struct Assignment {
        Component* component;
        const FieldBinder* field;
        Json value;
        GameObject* root;
    };

    // Keeps the first message, which is the one nearest the cause; later calls do not replace it.
    // The null result fits build(), and the methods returning bool compare it with nullptr to get
    // false.
    GameObject* fail(const std::string& message) {
        if (_error.empty()) _error = _where + ": " + message;
        return nullptr;
    }

    bool applyObjectKey(GameObject& o, const std::string& key, const Json& v) {
        BindContext ctx;
        if (key == "name") {
            if (!v.is_string()) return false;
            o.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!v.is_string()) return false;
            o.setTag(v.get<std::string>());
        } else if (key == "layer") {
            // An integer from 0 to 31 is taken as it stands, while 32 or -1 falls through to the
            // last branch and fails. A text is looked up by name, where a negative result means
            // there is no such layer.
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) {
                o.setLayer(v.get<int>());
            } else if (v.is_string()) {
                const int layer = Layers::nameToLayer(v.get<std::string>());
                if (layer < 0) return false;
                o.setLayer(layer);
            } else {
                return false;
            }
        } else if (key == "active") {
            if (!v.is_boolean()) return false;
            // Written to the field itself: enabling is left to finish(), after the components have
            // woken.
            o._active = v.get<bool>();
        } else if (key == "space") {
            if (v == "gui") o.setSpace(Space::Gui);
            else if (v == "world") o.setSpace(Space::World);
            else return false;
        } else if (key == "position") {
            Vec3 p;
            if (!FieldCodec<Vec3>::load(p, v, ctx)) return false;
            o.setLocalPosition(p);
        } else if (key == "scale") {
            Vec3 s{1, 1, 1};
            // One number scales x and y and leaves z at 1, so 2 gives (2, 2, 1). A list of two
            // also gets a z of 1, so [2, 3] gives (2, 3, 1).
            if (v.is_number()) {
                const float k = v.get<float>();
                s = {k, k, 1};
            } else {
                if (!FieldCodec<Vec3>::load(s, v, ctx)) return false;
                if (v.size() == 2) s.z = 1;
            }
            o.setLocalScale(s);
        } else if (key == "rotation") {
            if (!v.is_number()) return false;
            o.setLocalRotation(v.get<float>());
        } else {
            return false;
        }
        return true;
    }

    // Attaches the component at once, so that later "set" keys can find it, but only queues its
    // fields. Field names are checked here against the registered type, so a misspelt one fails
    // the build before any component wakes.
    bool addComponent(GameObject& o, const Json& data, GameObject* contextRoot) {
        if (!data.is_object() || !data.contains("type") || !data["type"].is_string())
            return fail("a component on " + o.name() + " has no \"type\"") != nullptr;
        const std::string type = data["type"].get<std::string>();
        const auto* info = ComponentRegistry::find(type);
        if (!info) return fail("unknown component type \"" + type + "\" on " + o.name()) != nullptr;
        Component* c = o.attach(info->create(), false);
        _components.push_back(c);
        for (const auto& [key, value] : data.items()) {
            if (key == "type" || key[0] == '_') continue;
            const FieldBinder* field = info->findField(key);
            if (!field) return fail("unknown field " + type + "." + key + " on " + o.name()) != nullptr;
            _assignments.push_back({c, field, value, contextRoot});
        }
        return true;
    }

    // Splits at the first colon and the last dot. In "Panel/Icon:Image.sprite" they stand at 10
    // and 16, which gives the path "Panel/Icon", the type "Image" and the field "sprite". Names on
    // the path may therefore hold dots but no colon.
    bool addOverride(GameObject& nestedRoot, const std::string& key, const Json& value, GameObject* contextRoot) {
        // "relative/path:Type.field"
        const auto colon = key.find(':');
        const auto dot = key.rfind('.');
        if (colon == std::string::npos || dot == std::string::npos || dot < colon)
            return fail("bad \"set\" key \"" + key + "\"") != nullptr;
        const std::string path = key.substr(0, colon);
        const std::string type = key.substr(colon + 1, dot - colon - 1);
        const std::string fieldName = key.substr(dot + 1);
        GameObject* target = nestedRoot.find(path);
        if (!target) return fail("\"set\" path \"" + path + "\" not found") != nullptr;
        Component* c = target->getComponent(type);
        const auto* info = ComponentRegistry::find(type);
        if (!c || !info) return fail("\"set\" finds no " + type + " on " + target->path()) != nullptr;
        const FieldBinder* field = info->findField(fieldName);
        if (!field) return fail("unknown field " + type + "." + fieldName) != nullptr;
        _assignments.push_back({c, field, value, contextRoot});
        return true;
    }

    Scene& _scene;
    std::string _where;
    std::string _error;
    GameObject* _root = nullptr;
    std::vector<Component*> _components;
    std::vector<Assignment> _assignments;
};

// A preload thread may still be running when the root changes: it works on its own copy of the old
// one, and clearCache() then joins it and drops what it read.
void Templates::setAssetRoot(std::filesystem::path root) {
    rootPath() = std::move(root);
    clearCache();
}

// Does nothing while an earlier thread is unjoined, even if that thread has finished its work;
// clearCache() joins it and so makes a new run possible. Without thread support, load() reads each
// file when it is asked for.
void Templates::preloadAll() {
    if constexpr (!kHaveThreads) return;
    auto& preload = Context::current().get<PreloadState>();
    if (preload.thread.joinable()) return;
    {
        std::lock_guard lock(preload.mutex);
        // Templates parsed before this call are marked as loaded, so the thread passes over their
        // files.
        for (const auto& [name, json] : cache())
            preload.loaded.insert(name);
    }
    // The root is copied for the thread's own use. The state is held by reference, which works
    // because its destructor joins the thread before the members go away.
    preload.thread = std::thread([&preload, root = rootPath()] {
        nameThisThread("templates");
        preload.run(root);
    });
}

const std::filesystem::path& Templates::assetRoot() { return rootPath(); }

// The extension brings its own dot; the two texts are joined as they are.
std::filesystem::path Templates::assetPath(std::string_view resourcePath, std::string_view extension) {
    return rootPath() / (std::string(resourcePath) + std::string(extension));
}

void Templates::clearCache() {
    // What the thread read may be older than the files now.
    if (auto* preload = Context::current().find<PreloadState>()) preload->end();
    cache().clear();
}

// Looks in the cache, then among the preloaded results, and reads the file only if both miss. A
// failure is not remembered, so the next call tries the file again.
Result<const Json*> Templates::load(std::string_view resourcePath) {
    auto& c = cache();
    if (auto it = c.find(resourcePath); it != c.end()) return &it->second;
    if (auto* preload = Context::current().find<PreloadState>()) {
        std::lock_guard lock(preload->mutex);
        if (auto it = preload->ready.find(resourcePath); it != preload->ready.end()) {
            // The map node moves over whole, so the parsed tree is neither copied nor parsed a
            // second time.
            auto node = preload->ready.extract(it);
            return &c.insert(std::move(node)).position->second;
        }
        preload->loaded.emplace(resourcePath);  // read here: the thread need not
    }
    auto j = readTemplate(assetPath(resourcePath, ".json"), resourcePath);
    if (!j) return fail(j.error());
    return &c.emplace(std::string(resourcePath), std::move(*j)).first->second;
}

namespace {
// depth grows only on entering another template, not with the nesting of the JSON itself. A nested
// template that cannot be loaded is passed over without an error. The ".sprite" ending catches
// "set" keys such as "Icon:Image.sprite".
void collectSprites(const Json& node, std::vector<std::string>& out, int depth) {
    if (depth > 16) return;  // a template that builds itself
    const auto add = [&out](const Json& value) {
        if (!value.is_string()) return;
        std::string path = value.get<std::string>();
        // The linear search keeps the paths in order of first appearance, which a sorted set would
        // lose.
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    };
    if (node.is_array()) {
        for (const Json& item : node)
            collectSprites(item, out, depth);
        return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key == "sprite" || key.ends_with(".sprite")) {
            add(it.value());
        } else if (key == "template" && it.value().is_string()) {
            if (auto inner = Templates::load(it.value().get<std::string>()))
                collectSprites(**inner, out, depth + 1);
        } else {
            collectSprites(it.value(), out, depth);
        }
    }
}
}  // namespace

// The list is empty, and nothing is logged here, when the template cannot be loaded.
std::vector<std::string> Templates::spritesIn(std::string_view resourcePath) {
    std::vector<std::string> out;
    if (auto data = load(resourcePath)) collectSprites(**data, out, 0);
    return out;
}

// A failure in either pass destroys the partly built tree before returning. The error is both
// logged and returned, so a caller need not log it again.
Result<GameObject*> Templates::tryInstantiateData(Scene& scene, const Json& data, GameObject* parent,
                                                  std::string_view where) {
    TemplateBuilder builder(scene, std::string(where));
    GameObject* root = builder.build(data, parent);
    if (root && builder.finish()) return root;
    builder.abandon();
    Log::error("Template error: " + builder.error());
    return engine::fail(builder.error());
}

Result<GameObject*> Templates::tryInstantiate(Scene& scene, std::string_view resourcePath,
                                              GameObject* parent) {
    const auto data = load(resourcePath);
    if (!data) {
        Log::error("Template error: " + data.error());
        return engine::fail(data.error());
    }
    return tryInstantiateData(scene, **data, parent, resourcePath);
}

GameObject* Templates::instantiate(Scene& scene, std::string_view resourcePath, GameObject* parent) {
    return tryInstantiate(scene, resourcePath, parent).valueOr(nullptr);
}

GameObject* Templates::instantiateData(Scene& scene, const Json& data, GameObject* parent,
                                       std::string_view where) {
    return tryInstantiateData(scene, data, parent, where).valueOr(nullptr);
}

namespace {
// Writes the keys that build() reads, so the result can be built again. Nested templates are not
// kept as such: their objects are written out in full, with each registered field at its present
// value.
Json serializeNode(const GameObject& o, const BindContext& ctx) {
    Json node = Json::object();
    node["name"] = o.name();
    node["tag"] = o.tag();
    node["layer"] = o.layer();
    node["active"] = o.activeSelf();
    if (!o.parent() || o.parent()->space() != o.space()) node["space"] = o.space() == Space::Gui ? "gui" : "world";
    const Vec3 p = o.localPosition(), s = o.localScale();
    node["position"] = Json::array({p.x, p.y, p.z});
    node["scale"] = Json::array({s.x, s.y, s.z});
    node["rotation"] = o.localRotation();
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const auto* info = ComponentRegistry::find(*c);
        if (!info) continue;  // code-only components are not part of the data
        Json cj = Json::object();
        cj["type"] = info->name;
        for (const auto& f : info->fields) cj[f.name] = f.save(*c, ctx);
        comps.push_back(std::move(cj));
    }
    node["components"] = std::move(comps);
    Json kids = Json::array();
    for (const auto& child : o.children())
        if (!child->isDestroyed()) kids.push_back(serializeNode(*child, ctx));
    node["children"] = std::move(kids);
    return node;
}
}  // namespace

Json Templates::serialize(const GameObject& object) {
    BindContext ctx;
    // The top of the tree is given as the base for saving references, so that after a rebuild they
    // lead into the new tree.
    ctx.sourceRoot = &object;
    return serializeNode(object, ctx);
}

// Goes through JSON, so destroyed parts and code-only components are missing from the copy, and
// its components are woken and enabled like those of any new template. The result is nullptr if
// the build fails.
GameObject* Templates::copy(const GameObject& original, GameObject* parent) {
    Json data = serialize(original);
    return instantiateData(original.scene(), data, parent, "copy of " + original.path());
}

}  // namespace engine
