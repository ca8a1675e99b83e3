#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// The obstacle course: spawns obstacles on the tuned timer at the start marker, slides them
// left, reports at most one passed obstacle and removes at most one old one per frame.
// An obstacle that leaves the course waits, parked out of the scene, for the next spawn of
// its kind; a few of each kind are built at start, so a spawn in flight builds nothing.
class ObstacleManager : public engine::Component {
public:
    // Far more than the screen can show with any playable tuning.
    static constexpr std::size_t kMaxObstacles = 16;
    // Built ahead per kind: more than a tall window shows at once with the default tuning.
    static constexpr std::size_t kPrebuilt = 2;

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
    void start() override;
    void update() override;
    void onDestroy() override;

    const std::vector<engine::GameObject*>& obstacleList() const { return _obstacleList; }
    const std::vector<engine::GameObject*>& passedObstacleList() const { return _passedObstacleList; }
    float counter() const { return _counter; }
    // Obstacles waiting for reuse, every kind together.
    std::size_t parkedCount() const;

    static void reflect(engine::Reflect<ObstacleManager>& r) {
        r.field("startPosition", &ObstacleManager::startPosition)
            .field("endPosition", &ObstacleManager::endPosition);
        r.field("obstacleSmallTemplate", &ObstacleManager::obstacleSmallTemplate);
        r.field("obstacleMediumTemplate", &ObstacleManager::obstacleMediumTemplate);
        r.field("obstacleBigTemplate", &ObstacleManager::obstacleBigTemplate);
    }

private:
    static constexpr std::size_t kKinds = 3;  // small, medium, big
    void step();
    void instantiateObstacle();
    const std::string& templateOf(std::size_t kind) const;
    engine::GameObject* take(std::size_t kind);
    void retire(std::size_t index);

    // Obstacles are children of the course, parked or destroyed only by it, so these stay valid.
    std::vector<engine::GameObject*> _obstacleList;
    std::vector<uint8_t> _obstacleKinds;  // beside _obstacleList
    std::vector<engine::GameObject*> _passedObstacleList;
    std::array<std::vector<engine::GameObject*>, kKinds> _parked;
    float _counter = 0;
    bool _isActive = false;
    engine::Ref<engine::GameObject> _playerTransform;
};

}  // namespace game
