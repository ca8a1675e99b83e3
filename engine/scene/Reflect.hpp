/*
 * Lets a component type list its fields and methods once and stores each as a function on the
 * Component base class. Reflect::field captures a member pointer and sends loads and saves through
 * the FieldCodec of the member's type; vectors recurse into their element's codec. Codecs for
 * references also need the BindContext, which turns text into objects and back. The primary
 * FieldCodec is only declared, so a field of an unsupported type fails to compile.
 */
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Easing.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

using Json = nlohmann::json;

// What a field binder needs to resolve references: the root of the tree being built (paths
// in a template are relative to it), and for a copy, the map from original to copied objects.
struct BindContext {
    // Must be set before a "@" or "#" reference is resolved, since the walk starts from it.
    GameObject* root = nullptr;
    std::string where;  // template path, for error messages
    // Used when saving: encode writes index paths relative to this object. While it is null, each
    // non-null target is written as a "$live" handle.
    const GameObject* sourceRoot = nullptr;
    const std::unordered_map<const GameObject*, GameObject*>* copies = nullptr;
    // Filled in when a reference fails to resolve. If a load fails and this is empty, the caller
    // words the message itself.
    std::string error;

    GameObject* resolve(const std::string& reference);
    Json encode(const GameObject* target) const;
};

// How one field type is read from and written to template data.
template <class F, class = void>
struct FieldCodec;

// bool counts as arithmetic in C++, so it is excluded here and has its own codec, which refuses
// numbers.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
    static bool load(F& out, const Json& j, BindContext&) {
        if (!j.is_number()) return false;
        // The number is cast to F, so 2.7 loads into an int field as 2.
        out = j.get<F>();
        return true;
    }
    static Json save(const F& v, const BindContext&) { return v; }
};
template <>
struct FieldCodec<bool> {
    static bool load(bool& out, const Json& j, BindContext&) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static Json save(const bool& v, const BindContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static bool load(std::string& out, const Json& j, BindContext&) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    static Json save(const std::string& v, const BindContext&) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static bool load(Vec2& out, const Json& j, BindContext&);
    static Json save(const Vec2& v, const BindContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool load(Vec3& out, const Json& j, BindContext&);
    static Json save(const Vec3& v, const BindContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Color> {
    static bool load(Color& out, const Json& j, BindContext&);
    // Saved as floats rather than hex, so a copy keeps channels above 1 and values between the
    // 1/255 steps.
    static Json save(const Color& v, const BindContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<EasingFunction> {
    static bool load(EasingFunction& out, const Json& j, BindContext&);
    static Json save(const EasingFunction& v, const BindContext&);
};
template <>
struct FieldCodec<Ref<GameObject>> {
    static bool load(Ref<GameObject>& out, const Json& j, BindContext& ctx) {
        // JSON null is a valid empty reference and succeeds. A reference that finds nothing fails,
        // and also leaves the field null.
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        // resolve takes text, so an object such as {"$live":[3,1]} is dumped back to a string
        // first.
        GameObject* o = ctx.resolve(j.is_string() ? j.get<std::string>() : j.dump());
        out = o;
        return o != nullptr;
    }
    static Json save(const Ref<GameObject>& v, const BindContext& ctx) { return ctx.encode(v.get()); }
};
// A reference to a component: the object at the path, and the first component of that type on it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool load(Ref<C>& out, const Json& j, BindContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        GameObject* o = ctx.resolve(j.is_string() ? j.get<std::string>() : j.dump());
        C* c = o ? o->getComponent<C>() : nullptr;
        // Set only when the object was found, so the message resolve left for a broken path is not
        // overwritten.
        if (o && !c) ctx.error = "object " + o->path() + " has no component of the referenced type";
        out = c;
        return c != nullptr;
    }
    static Json save(const Ref<C>& v, const BindContext& ctx) {
        return ctx.encode(v ? v->gameObject() : nullptr);
    }
};
template <class E>
struct FieldCodec<std::vector<E>> {
    static bool load(std::vector<E>& out, const Json& j, BindContext& ctx) {
        if (!j.is_array()) return false;
        // Cleared before the elements are checked, so a failure keeps those before the bad one:
        // [1, "x", 3] into a vector of int leaves just 1. E must be default-constructible.
        out.clear();
        out.reserve(j.size());
        for (const auto& e : j) {
            E v{};
            if (!FieldCodec<E>::load(v, e, ctx)) return false;
            out.push_back(std::move(v));
        }
        return true;
    }
    static Json save(const std::vector<E>& v, const BindContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<E>::save(e, ctx));
        return a;
    }
};

// One field with its type erased. Both functions cast the component down without a run-time check,
// so they must be given an instance of the type the field was declared for.
struct FieldBinder {
    std::string name;
    std::function<bool(Component&, const Json&, BindContext&)> load;
    std::function<Json(const Component&, const BindContext&)> save;
};

// Same contract as FieldBinder: the component passed to call must be of the declaring type.
struct MethodBinder {
    std::string name;
    std::function<void(Component&)> call;
};

// Collects a component type's data fields and callable methods: what templates may set and
// animation events may call.
template <class T>
class Reflect {
public:
    template <class C, class F>
    Reflect& field(std::string name, F C::*member) {
        // A pointer to an inherited member has the base class in its type, so C is deduced apart
        // from T and need only be T or a base of it.
        static_assert(std::is_base_of_v<C, T>);
        fields.push_back(FieldBinder{
            std::move(name),
            [member](Component& c, const Json& j, BindContext& ctx) {
                return FieldCodec<F>::load(static_cast<T&>(c).*member, j, ctx);
            },
            [member](const Component& c, const BindContext& ctx) {
                return FieldCodec<F>::save(static_cast<const T&>(c).*member, ctx);
            }});
        return *this;
    }
    template <class C>
    Reflect& method(std::string name, void (C::*m)()) {
        static_assert(std::is_base_of_v<C, T>);
        // Only methods without arguments or result fit this signature. Returning *this lets field
        // and method calls be chained.
        methods.push_back(MethodBinder{std::move(name), [m](Component& c) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }

    std::vector<FieldBinder> fields;
    std::vector<MethodBinder> methods;
};

}  // namespace engine
