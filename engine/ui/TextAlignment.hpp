#pragma once
#include "engine/scene/Reflect.hpp"

namespace engine {

// Horizontal alignment of text lines in their box (or about their anchor when there is no box).
enum class TextAlignment { Left, Center, Right };

template <>
struct FieldCodec<TextAlignment> {
    static bool load(TextAlignment& out, const Json& j, BindContext&) {
        if (j == "left")
            out = TextAlignment::Left;
        else if (j == "center" || j == "centre")
            out = TextAlignment::Center;
        else if (j == "right")
            out = TextAlignment::Right;
        else
            return false;
        return true;
    }
    static Json save(const TextAlignment& v, const BindContext&) {
        return v == TextAlignment::Left ? "left" : v == TextAlignment::Right ? "right" : "center";
    }
};

}  // namespace engine
