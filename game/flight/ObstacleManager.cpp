#include "game/flight/ObstacleManager.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "game/data/GameDataManager.hpp"

namespace game {
namespace {
// Past the window's edge by more than half the widest post, so that in a window wider than the
// picture an obstacle neither appears nor vanishes in sight.
constexpr float kOffscreenMargin = 90.0f;

float windowEdgeX(float screenX) {
    return engine::View::screenToWorld({screenX, 0}).x;
}
}  // namespace

void ObstacleManager::awake() {
    _obstacleList.reserve(kMaxObstacles);
    _passedObstacleList.reserve(kMaxObstacles);
}

void ObstacleManager::init(engine::GameObject* playerTransform) {
    _playerTransform = playerTransform;
    _counter = GameDataManager::current().obstacleStartTime;
    _isActive = false;
}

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
        default:
            return obstacleBigTemplate;
    }
}

void ObstacleManager::instantiateObstacle() {
    engine::GameObject* o =
        engine::Templates::instantiate(gameObject()->scene(), randomObstacle(), gameObject());
    if (!o) return;
    if (engine::GameObject* start = startPosition.get()) {
        engine::Vec3 p = start->position();
        const float right = windowEdgeX(static_cast<float>(engine::View::screenWidth())) + kOffscreenMargin;
        if (engine::View::screenWidth() > 0) p.x = std::max(p.x, right);
        o->setPosition(p);
    }
    _obstacleList.push_back(o);
    _passedObstacleList.push_back(o);
}

void ObstacleManager::step() {
    const GameData& data = GameDataManager::current();
    const float dt = engine::Time::deltaTime();
    _counter -= dt;
    if (_counter < 0) {
        _counter = data.obstacleTime;
        // Whatever the tuning, the course holds a bounded number: a full course skips a spawn.
        if (_obstacleList.size() < kMaxObstacles) instantiateObstacle();
    }
    float endX = endPosition ? endPosition->position().x : -1e9f;
    if (endPosition && engine::View::screenWidth() > 0) endX = std::min(endX, windowEdgeX(0) - kOffscreenMargin);
    std::ptrdiff_t remove = -1;
    for (std::size_t i = 0; i < _obstacleList.size(); ++i) {
        engine::GameObject* o = _obstacleList[i];
        engine::Vec3 p = o->position();
        p.x -= data.obstacleSpeed * dt;
        o->setPosition(p);
        if (p.x < endX) remove = static_cast<std::ptrdiff_t>(i);
    }
    if (engine::GameObject* player = _playerTransform.get()) {
        const float playerX = player->position().x;
        for (std::size_t i = 0; i < _passedObstacleList.size(); ++i) {
            if (_passedObstacleList[i]->position().x < playerX) {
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
