#pragma once
#include "engine/ui/Text.hpp"

namespace engine {

// The bitmap-font text label for numbers and short texts (scores, prompts): the same fields
// as Text, drawn glyph by glyph from an atlas the platform rasterises from the font at the
// screen's real pixel size, so a changing number costs no new rasterisation. Lines break
// only at '\n'.
class TextLabel : public Text {
public:
    static void reflect(Reflect<TextLabel>& r) { reflectText(r); }
};

}  // namespace engine
