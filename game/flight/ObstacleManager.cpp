/*
 * Runs the obstacle course: spawns obstacles on a countdown, moves them left, raises an event when
 * the plane passes one and destroys those beyond the end marker. _obstacleList holds the obstacles
 * on the course, while _passedObstacleList, despite its name, holds those still to be passed. Both
 * store plain pointers to the same objects, so a destroyed obstacle must leave both. init leaves
 * the course inactive, and update does nothing until _isActive is set.
 */
#include "game/flight/ObstacleManager.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "game/data/GameDataManager.hpp"

namespace game {

void ObstacleManager::awake() {
    _obstacleList.reserve(kMaxObstacles);
    _passedObstacleList.reserve(kMaxObstacles);
}

void ObstacleManager::init(engine::GameObject* playerTransform) {
    _playerTransform = playerTransform;
    _counter = GameDataManager::current().obstacleStartTime;
    _isActive = false;
}

// Empties the course and goes back through init with the same plane, which restarts the countdown
// and stops the course.
void ObstacleManager::reset() {
    for (engine::GameObject* o : _obstacleList)
        gameObject()->scene().destroy(o);
    _obstacleList.clear();
    _passedObstacleList.clear();
    init(_playerTransform.get());
}

void ObstacleManager::update() {
    if (_isActive) step();
}

const std::string& ObstacleManager::randomObstacle() const {
    switch (engine::Random::range(0, 3)) {
        case 0:
            return obstacleSmallTemplate;
        case 1:
            return obstacleMediumTemplate;
        // Takes every result other than 0 and 1, so some template is returned whatever the range
        // yields.
        default:
            return obstacleBigTemplate;
    }
}

void ObstacleManager::instantiateObstacle() {
    engine::GameObject* o =
        engine::Templates::instantiate(gameObject()->scene(), randomObstacle(), gameObject());
    if (!o) return;
    // Without a start marker the obstacle stays where its template put it.
    if (engine::GameObject* start = startPosition.get()) o->setPosition(start->position());
    _obstacleList.push_back(o);
    _passedObstacleList.push_back(o);
}

void ObstacleManager::step() {
    const GameData& data = GameDataManager::current();
    const float dt = engine::Time::deltaTime();
    _counter -= dt;
    if (_counter < 0) {
        // The countdown is set, not added to, so a long frame spawns at most one obstacle and its
        // overshoot is dropped: with an interval of 2, a counter at -0.3 becomes 2, not 1.7.
        _counter = data.obstacleTime;
        // Whatever the tuning, the course holds a bounded number: a full course skips a spawn.
        if (_obstacleList.size() < kMaxObstacles) instantiateObstacle();
    }
    const float endX = endPosition ? endPosition->position().x : -1e9f;
    std::ptrdiff_t remove = -1;
    for (std::size_t i = 0; i < _obstacleList.size(); ++i) {
        engine::GameObject* o = _obstacleList[i];
        engine::Vec3 p = o->position();
        p.x -= data.obstacleSpeed * dt;
        o->setPosition(p);
        // Only the index is noted, because erasing here would disturb the loop. If several are
        // beyond the end, the last one found goes in this step and the others in later ones.
        if (p.x < endX) remove = static_cast<std::ptrdiff_t>(i);
    }
    if (engine::GameObject* player = _playerTransform.get()) {
        const float playerX = player->position().x;
        for (std::size_t i = 0; i < _passedObstacleList.size(); ++i) {
            if (_passedObstacleList[i]->position().x < playerX) {
                // The obstacle leaves the list before the event is raised, so it is counted once.
                // The loop then stops, as the indexes have shifted; a second obstacle passed in
                // the same frame is counted in the next step.
                _passedObstacleList.erase(_passedObstacleList.begin() + static_cast<std::ptrdiff_t>(i));
                onObstaclePassed.raise();
                break;
            }
        }
    }
    if (remove >= 0) {
        engine::GameObject* gone = _obstacleList[static_cast<std::size_t>(remove)];
        std::erase(_passedObstacleList, gone);  // cannot happen with the end marker left of the plane
        gameObject()->scene().destroy(gone);
        _obstacleList.erase(_obstacleList.begin() + remove);
    }
}

}  // namespace game
