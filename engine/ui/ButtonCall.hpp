#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// A click handler wired in a template: a method registered by name (Reflect::method) on a
// component of an object in the copy. Written "@path:Type.method" ("@:GUIButton.onButtonClick"
// is the root's GUIButton).
struct ButtonCall {
    Ref<GameObject> target;
    std::string type;
    std::string method;

    // Calls it; false (with a log line) when the target, component or method is gone.
    bool invoke() const;
};

template <>
struct FieldCodec<ButtonCall> {
    static bool load(ButtonCall& out, const Json& j, BindContext& ctx);
    static Json save(const ButtonCall& v, const BindContext& ctx);
};

}  // namespace engine
