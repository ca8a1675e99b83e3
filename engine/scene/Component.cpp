/*
 * Ties a component's hooks and routines to its effective activity. Routines live in the scene's
 * scheduler, reached through the owning object, so a component without an object starts and stops
 * nothing.
 */
#include "engine/scene/Component.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace engine {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    return !isRetired() && _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled || isRetired()) return;
    const bool wasLive = isActiveAndEnabled();
    _enabled = enabled;
    // Under an inactive object, or before awake, only the flag is stored; propagateActivity reads
    // it when the object's activity changes.
    if (!_gameObject || !_gameObject->activeInHierarchy() || !_awoken) return;
    if (wasLive && !enabled) {
        stopAllRoutines();
        // _enabled is already false here, so a startRoutine call made from onDisable returns 0.
        onDisable();
    } else if (!wasLive && enabled) {
        onEnable();
    }
}

RoutineId Component::startRoutine(Routine routine) {
    if (!isActiveAndEnabled()) return 0;  // like the engine we mimic: an inactive owner starts nothing
    return _gameObject->scene().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    if (_gameObject) _gameObject->scene().routines().stop(id);
}

void Component::stopAllRoutines() {
    if (_gameObject) _gameObject->scene().routines().stopAll(*this);
}

}  // namespace engine
