#include "engine/scene/Scene.hpp"

#include "engine/core/Context.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/GuiPointer.hpp"

namespace engine {
namespace {
struct CurrentSceneState {
    Scene* value = nullptr;
};
Scene*& currentScene() { return Context::current().get<CurrentSceneState>().value; }
}  // namespace

Scene::Scene() {
    currentScene() = this;
    _components.reserve(1024);
    _pendingObjects.reserve(64);
    _pendingComponents.reserve(64);
    _parked.reserve(32);
    _rejoining.reserve(64);
}

Scene::~Scene() {
    _tearingDown = true;
    for (const auto& root : _roots) root->markDestroyed();
    for (const auto& o : _parked)
        o->markDestroyed();
    _routines.clear();
    _tweens.clear();
    _roots.clear();
    _parked.clear();
    if (currentScene() == this) currentScene() = nullptr;
}

Scene* Scene::current() { return currentScene(); }

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        _roots.push_back(std::move(object));
    }
    return raw;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) { _roots.push_back(std::move(object)); }

std::unique_ptr<GameObject> Scene::releaseRoot(GameObject* object) {
    for (auto it = _roots.begin(); it != _roots.end(); ++it) {
        if (it->get() == object) {
            auto owned = std::move(*it);
            _roots.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::destroy(GameObject* object) {
    if (!object || object->isRetired()) return;
    object->markDestroyed();
    _pendingObjects.push_back(object);
}

namespace {
template <class F>
void eachInTree(GameObject& o, F&& f) {
    f(o);
    for (const auto& child : o.children())
        eachInTree(*child, f);
}
}  // namespace

void Scene::park(GameObject* object) {
    if (!object || object->isRetired() || object->_parked) return;
    const bool wasActive = object->activeInHierarchy();
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object->_parent) {
        auto& siblings = parent->_children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == object) {
                owned = std::move(*it);
                siblings.erase(it);
                break;
            }
    } else {
        owned = releaseRoot(object);
    }
    if (!owned) return;
    object->_parent = nullptr;
    object->_parked = true;
    _parked.push_back(std::move(owned));
    if (wasActive) object->propagateActivity(true);
    eachInTree(*object, [this](GameObject& o) { _tweens.cancelAll(o); });
}

void Scene::unpark(GameObject* object, GameObject* parent) {
    if (!object || !object->_parked || object->isRetired() || (parent && parent->isRetired())) return;
    const auto it =
        std::find_if(_parked.begin(), _parked.end(),
                     [object](const std::unique_ptr<GameObject>& p) { return p.get() == object; });
    if (it == _parked.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _parked.erase(it);
    object->_parked = false;
    object->_parent = parent;
    if (parent)
        parent->_children.push_back(std::move(owned));
    else
        _roots.push_back(std::move(owned));
    // Tree order is the order a template builds in, so the queue is the copy's creation order.
    eachInTree(*object, [this](GameObject& o) {
        for (const auto& c : o.components())
            if (!c->isRetired() && !c->_rejoining) {
                c->_rejoining = true;
                _rejoining.push_back(c.get());
            }
    });
    if (object->activeInHierarchy()) object->propagateActivity(false);
}

void Scene::rejoin() {
    if (_rejoining.empty()) return;
    std::erase_if(_components, [](const Component* c) { return c->_rejoining; });
    for (Component* c : _rejoining) {
        c->_rejoining = false;
        if (c->isRetired()) continue;  // destroyed since: gone from the list like any other
        _components.push_back(c);
        if (auto* collider = dynamic_cast<Collider*>(c)) {
            _physics.remove(collider);
            _physics.add(collider);
        }
    }
    _rejoining.clear();
}

void Scene::destroy(Component* component) {
    if (!component || component->isRetired()) return;
    component->stopAllRoutines();
    if (component->isActiveAndEnabled() && component->_awoken) component->onDisable();
    if (component->_awoken) component->onDestroy();
    component->retire();
    _pendingComponents.push_back(component);
}

void Scene::freeDestroyed() {
    rejoin();
    if (_pendingObjects.empty() && _pendingComponents.empty()) return;
    _routines.sweep();
    std::erase_if(_components, [](Component* c) { return c->isRetired(); });
    // Freeing from the roots down drops every retired subtree exactly once.
    const auto retired = [](const std::unique_ptr<GameObject>& o) { return o->isRetired(); };
    std::erase_if(_roots, retired);
    std::erase_if(_parked, retired);
    for (const auto& root : _roots) root->freeDestroyed();
    for (const auto& o : _parked)
        o->freeDestroyed();
    _pendingObjects.clear();
    _pendingComponents.clear();
}

void Scene::startNew() {
    // A start may create more components; they start in the same pass.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c->_started || !c->_awoken || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        c->start();
    }
}

void Scene::beginFrame() { _frameMark = _components.size(); }

void Scene::step() {
    // Components are only ever appended during a frame, so those below this index were there
    // before it began; only they take this frame's step. One made during the frame (a screen
    // opened by a click, say) must not read the input that made it.
    const std::size_t existing = _frameMark.value_or(_components.size());
    _frameMark.reset();
    // 1b. The frame's pointer reaches GUI buttons before anyone updates.
    GuiPointer::step(*this);
    // 2. First start of components created since the last frame, on active objects.
    startNew();
    // 3. Contacts.
    _physics.step();
    // 4. Per-frame step, in creation order.
    for (std::size_t i = 0; i < existing; ++i) {
        Component* c = _components[i];
        if (c->_started && !c->_rejoining && c->isActiveAndEnabled()) c->update();
    }
    // 5. Routines.
    _routines.step();
    // 6. Tweens, animation and particles.
    const float dt = Time::deltaTime();
    _tweens.step(dt);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c->_awoken && c->isActiveAndEnabled()) c->animate(dt);
    }
    // 6b. What this frame created starts before it is drawn, so nothing shows for a frame in
    // the state its start is about to change.
    startNew();
    // 7. Free what was destroyed.
    freeDestroyed();
}

void Scene::applicationPause(bool pause) {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c->isRetired() && c->_awoken) c->onApplicationPause(pause);
    }
}

void Scene::screenResized() {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c->isRetired() && c->_awoken) c->onScreenResize();
    }
}

namespace {
GameObject* findTag(const GameObject& o, std::string_view tag) {
    if (o.isDestroyed()) return nullptr;
    if (o.tag() == tag) return const_cast<GameObject*>(&o);
    for (const auto& c : o.children())
        if (auto* f = findTag(*c, tag)) return f;
    return nullptr;
}
// Whether the object's path ends with the given names ("a/b" matches ".../a/b"), comparing
// names up the parent chain without building the path.
bool endsWithPath(const GameObject& o, std::string_view suffix) {
    const GameObject* node = &o;
    while (!suffix.empty()) {
        if (!node) return false;
        const auto slash = suffix.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? suffix : suffix.substr(slash + 1);
        if (node->name() != last) return false;
        if (slash == std::string_view::npos) return true;
        suffix = suffix.substr(0, slash);
        node = node->parent();
    }
    return true;
}
// Only active objects, searched from active parents down: each is checked against its own
// flag, not its whole parent chain again (the autopilot searches every frame).
GameObject* findActiveSuffix(const GameObject& o, std::string_view suffix) {
    if (o.isDestroyed() || !o.activeSelf()) return nullptr;
    if (endsWithPath(o, suffix)) return const_cast<GameObject*>(&o);
    for (const auto& c : o.children())
        if (auto* f = findActiveSuffix(*c, suffix)) return f;
    return nullptr;
}
GameObject* findSuffix(const GameObject& o, std::string_view suffix) {
    return o.activeInHierarchy() ? findActiveSuffix(o, suffix) : nullptr;
}
std::size_t countLive(const GameObject& o) {
    if (o.isDestroyed()) return 0;
    std::size_t n = 1;
    for (const auto& c : o.children()) n += countLive(*c);
    return n;
}
}  // namespace

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& r : _roots)
        if (auto* f = findTag(*r, tag)) return f;
    return nullptr;
}

GameObject* Scene::findByPathSuffix(std::string_view suffix) const {
    for (const auto& r : _roots)
        if (auto* f = findSuffix(*r, suffix)) return f;
    return nullptr;
}

std::size_t Scene::objectCount() const {
    std::size_t n = 0;
    for (const auto& r : _roots) n += countLive(*r);
    return n;
}

}  // namespace engine
