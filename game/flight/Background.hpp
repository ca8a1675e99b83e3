#pragma once
#include "engine/anim/AnimationPlayer.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// The animated scenery: plays while a run is in progress and stands still otherwise.
class Background : public engine::Component {
public:
    engine::Ref<engine::GameObject> topFoliage;
    engine::Ref<engine::GameObject> flowerLeft;
    engine::Ref<engine::GameObject> flowerRight;
    engine::Ref<engine::AnimationPlayer> hillAnimation;
    engine::Ref<engine::AnimationPlayer> cloudAnimation;
    engine::Ref<engine::AnimationPlayer> bushAnimation;

    // Places the flowers on the screen edges and stills the scenery.
    void init();
    void setActive(bool active);
    // The flowers stay on the visible edges.
    void onScreenResize() override { placeFlowers(); }
    void placeFlowers();

    static void reflect(engine::Reflect<Background>& r) {
        r.field("topFoliage", &Background::topFoliage).field("flowerLeft", &Background::flowerLeft);
        r.field("flowerRight", &Background::flowerRight).field("hillAnimation", &Background::hillAnimation);
        r.field("cloudAnimation", &Background::cloudAnimation)
            .field("bushAnimation", &Background::bushAnimation);
    }
};

}  // namespace game
