/*
 * Fills the component registry with the engine's built-in types, each under the name by which
 * scene templates ask for it. The two colliders come with a field list built here, partly by a
 * shared helper; the others are registered by type and name alone.
 */
#include "engine/app/EngineComponents.hpp"

#include "engine/anim/AnimationPlayer.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ParticleEmitter.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ClickCounter.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {

namespace {
// One helper adds the fields that belong to Collider itself, so box and circle keep the same names
// for them in templates.
struct ColliderFields {
    template <class T>
    static void common(Reflect<T>& r) {
        r.field("offset", &Collider::offset).field("isTrigger", &Collider::isTrigger);
    }
};
}  // namespace

void registerEngineComponents() {
    // One name stands for the whole set, so SpriteRenderer must not be registered elsewhere first,
    // or the rest would be left out.
    if (ComponentRegistry::has("SpriteRenderer")) return;  // once per context
    {
        Reflect<BoxCollider2D> r;
        ColliderFields::common(r);
        r.field("size", &BoxCollider2D::size);
        ComponentRegistry::addReflected<BoxCollider2D>("BoxCollider2D", std::move(r));
    }
    {
        Reflect<CircleCollider2D> r;
        ColliderFields::common(r);
        r.field("radius", &CircleCollider2D::radius);
        ComponentRegistry::addReflected<CircleCollider2D>("CircleCollider2D", std::move(r));
    }
    ComponentRegistry::add<AudioSource>("AudioSource");
    ComponentRegistry::add<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::add<Camera>("Camera");
    ComponentRegistry::add<Image>("Image");
    ComponentRegistry::add<Text>("Text");
    ComponentRegistry::add<TextLabel>("TextLabel");
    ComponentRegistry::add<Button>("Button");
    ComponentRegistry::add<Canvas>("Canvas");
    ComponentRegistry::add<ClickCounter>("ClickCounter");
    ComponentRegistry::add<Animator>("Animator");
    ComponentRegistry::add<AnimationPlayer>("AnimationPlayer");
    ComponentRegistry::add<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
