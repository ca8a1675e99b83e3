#pragma once
#include <string>
#include <string_view>

#include "engine/render/Graphic.hpp"
#include "engine/render/Quad.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/TextAlignment.hpp"

namespace engine {

// The engine's UI text: a string in a font ("Fonts/CherryBomb-Regular" → assets/Fonts/
// CherryBomb-Regular.ttf or .otf) at fontSize world units, aligned in a box of `size` world
// units that it wraps to ((0, 0): no box, lines only break at '\n', anchored at the pivot
// point). An optional outline and drop shadow give titles a finished look. The platform
// rasterises each distinct text once at the screen's real pixel size and keeps it.
class Text : public Graphic {
public:
    static constexpr const char* kDefaultFont = "Fonts/CherryBomb-Regular";

    std::string font = kDefaultFont;
    float fontSize = 40;
    TextAlignment alignment = TextAlignment::Center;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};  // fractions of the box, x from the left edge, y from the top edge
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // world units; 0: none
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset;  // world units, y up; (0, 0): none
    bool raycastTarget = false;

    static void reflect(Reflect<Text>& r);

    void setText(std::string_view text) {
        if (_text != text) _text.assign(text);
    }
    const std::string& string() const { return _text; }
    const std::string* text() const override { return &_text; }

    // The box (or, without one, the anchor point as an empty box).
    Quad worldQuad() const;

protected:
    template <class T>
    static void reflectText(Reflect<T>& r);

private:
    std::string _text;
};

template <class T>
void Text::reflectText(Reflect<T>& r) {
    r.field("text", &Text::_text).field("color", &Text::color).field("font", &Text::font);
    r.field("fontSize", &Text::fontSize).field("alignment", &Text::alignment).field("size", &Text::size);
    r.field("pivot", &Text::pivot).field("outlineColor", &Text::outlineColor);
    r.field("outlineWidth", &Text::outlineWidth).field("shadowColor", &Text::shadowColor);
    r.field("shadowOffset", &Text::shadowOffset).field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
