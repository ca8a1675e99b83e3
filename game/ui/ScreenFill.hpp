#pragma once
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// Stretches the Image on its object over the whole visible area, whatever the screen's scale:
// backdrops, dimmers and splash pictures. With cover, the picture keeps its aspect and is
// cropped to the picture's area; otherwise it is stretched over the whole window, bars included.
class ScreenFill : public engine::Component {
public:
    bool cover = false;

    void onEnable() override { fit(); }
    void update() override { fit(); }

    static void reflect(engine::Reflect<ScreenFill>& r) { r.field("cover", &ScreenFill::cover); }

private:
    void fit();
};

}  // namespace game
