#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Reflect.hpp"

namespace engine {

// The one table of component types by name: what templates may attach.
class ComponentRegistry {
public:
    struct TypeInfo {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        std::vector<FieldBinder> fields;
        std::vector<MethodBinder> methods;
        const FieldBinder* findField(std::string_view field) const;
    };

    // Registers T under a name; T may provide `static void reflect(Reflect<T>&)`.
    // Registering the same name twice is a programming error.
    template <class T>
    static void add(std::string name) {
        Reflect<T> r;
        if constexpr (requires { T::reflect(r); }) T::reflect(r);
        addType(TypeInfo{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                         std::move(r.fields), std::move(r.methods)});
    }
    // Registers T with fields collected outside the class (engine types that keep data plain).
    template <class T>
    static void addReflected(std::string name, Reflect<T> r) {
        addType(TypeInfo{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                         std::move(r.fields), std::move(r.methods)});
    }
    static bool has(std::string_view name);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(const Component& component);
    // Calls a method registered by name on the component; false when it has none.
    static bool invoke(Component& component, std::string_view method);

private:
    static void addType(TypeInfo info);
};

}  // namespace engine
