/*
 * Runs or stills the scenery through the speeds of its animation players and keeps the flowers at
 * the side edges of the view.
 */
#include "game/flight/Background.hpp"

#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"

namespace game {

void Background::placeFlowers() {
    const float w = engine::View::kOrthographicSize * engine::View::aspect();
    if (flowerLeft) {
        const engine::Vec3 p = flowerLeft->position();
        flowerLeft->setPosition({-w, p.y, p.z});
        // The right flower takes its height and depth from the left one, so without a left flower
        // it is not moved.
        if (flowerRight) flowerRight->setPosition({w, p.y, p.z});
    }
}

void Background::init() {
    placeFlowers();
    if (topFoliage) topFoliage->setActive(false);
    setActive(false);
}

// Turning the scenery off only sets the speeds to 0; the top foliage, once shown, stays visible
// until init hides it.
void Background::setActive(bool active) {
    float speed = 0;
    if (active) {
        if (topFoliage) topFoliage->setActive(true);
        speed = 1;
    }
    if (hillAnimation) hillAnimation->setSpeed("Hill_Anim", speed);
    if (cloudAnimation) cloudAnimation->setSpeed("Cloud_Anim", speed);
    if (bushAnimation) bushAnimation->setSpeed("Bush_Anim", speed);
}

}  // namespace game
