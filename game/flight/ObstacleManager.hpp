#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// The obstacle course: spawns obstacles on the tuned timer at the start marker, slides them
// left, reports at most one passed obstacle and removes at most one old one per frame.
class ObstacleManager : public engine::Component {
public:
    // Far more than the screen can show with any playable tuning.
    static constexpr std::size_t kMaxObstacles = 16;

    engine::Event<> onObstaclePassed;

    engine::Ref<engine::GameObject> startPosition;
    engine::Ref<engine::GameObject> endPosition;
    std::string obstacleSmallTemplate;
    std::string obstacleMediumTemplate;
    std::string obstacleBigTemplate;

    void init(engine::GameObject* playerTransform);
    void setActive(bool active) { _isActive = active; }
    bool isActive() const { return _isActive; }
    void reset();
    void awake() override;
    void update() override;

    const std::vector<engine::GameObject*>& obstacleList() const { return _obstacleList; }
    const std::vector<engine::GameObject*>& passedObstacleList() const { return _passedObstacleList; }
    float counter() const { return _counter; }

    static void reflect(engine::Reflect<ObstacleManager>& r) {
        r.field("startPosition", &ObstacleManager::startPosition)
            .field("endPosition", &ObstacleManager::endPosition);
        r.field("obstacleSmallTemplate", &ObstacleManager::obstacleSmallTemplate);
        r.field("obstacleMediumTemplate", &ObstacleManager::obstacleMediumTemplate);
        r.field("obstacleBigTemplate", &ObstacleManager::obstacleBigTemplate);
    }

private:
    void step();
    void instantiateObstacle();
    const std::string& randomObstacle() const;

    // Obstacles are children of the course and destroyed only by it, so these stay valid.
    std::vector<engine::GameObject*> _obstacleList;
    std::vector<engine::GameObject*> _passedObstacleList;
    float _counter = 0;
    bool _isActive = false;
    engine::Ref<engine::GameObject> _playerTransform;
};

}  // namespace game
