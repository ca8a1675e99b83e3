/*
 * Keeps the component types of the current Context and finds them by registered name or by a
 * component's runtime type. addType fills one owning list and two indexes into it; the find
 * overloads read the indexes, and has and invoke build on them.
 */
#include "engine/scene/ComponentRegistry.hpp"

#include "engine/core/Context.hpp"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {
struct Table {
    // Entries are held by pointer, so the raw pointers in both maps stay valid when this vector
    // grows.
    std::vector<std::unique_ptr<ComponentRegistry::TypeInfo>> types;
    std::unordered_map<std::string, ComponentRegistry::TypeInfo*> byName;
    std::unordered_map<std::type_index, ComponentRegistry::TypeInfo*> byType;
};
Table& table() { return Context::current().get<Table>(); }
}  // namespace

const FieldBinder* ComponentRegistry::TypeInfo::findField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

void ComponentRegistry::addType(TypeInfo info) {
    auto& t = table();
    if (t.byName.count(info.name)) {
        // Registering twice is a bug in the registration table, caught in debug and in the tests.
        std::fprintf(stderr, "component type registered twice: %s\n", info.name.c_str());
        assert(false && "component type registered twice");
        // With asserts compiled out, the first registration stays and the new one is dropped.
        return;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    // info has been moved from, so name and type are read through owned, which must itself be
    // moved last.
    t.byName.emplace(owned->name, owned.get());
    // emplace keeps an existing key: a class registered under two names is found by both, but
    // lookup by component gives the first.
    t.byType.emplace(owned->type, owned.get());
    t.types.push_back(std::move(owned));
}

bool ComponentRegistry::has(std::string_view name) { return find(name) != nullptr; }

const ComponentRegistry::TypeInfo* ComponentRegistry::find(std::string_view name) {
    auto& t = table();
    auto it = t.byName.find(std::string(name));
    return it == t.byName.end() ? nullptr : it->second;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::find(const Component& component) {
    auto& t = table();
    // typeid gives the most derived type, so an unregistered subclass of a registered type is not
    // found.
    auto it = t.byType.find(std::type_index(typeid(component)));
    return it == t.byType.end() ? nullptr : it->second;
}

bool ComponentRegistry::invoke(Component& component, std::string_view method) {
    const TypeInfo* info = find(component);
    if (!info) return false;
    for (const auto& m : info->methods) {
        if (m.name == method) {
            m.call(component);
            return true;
        }
    }
    return false;
}

}  // namespace engine
