#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/GUIButton.hpp"

namespace game {

// A banner for another app of ours: invisible from its first start until open() lets it in,
// after a delay, when the tuning allows cross-promotion.
class CrossPromotion : public engine::Component {
public:
    // The banner's link, from the settings ("crossPromoUrl").
    static std::string CROSS_PROMO_URL();

    engine::Ref<GUIButton> button;
    std::vector<engine::Ref<engine::Image>> images;
    engine::Ref<engine::Animator> animator;

    void open(float time);
    void toggleImages(bool state);
    void doPromotion();
    void close() {}

    void start() override;

    static void reflect(engine::Reflect<CrossPromotion>& r) {
        r.field("button", &CrossPromotion::button).field("images", &CrossPromotion::images);
    }

private:
    engine::Routine openAfter(float time);
};

}  // namespace game
