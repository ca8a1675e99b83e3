/*
 * Runs the obstacle course as a loop of spawn, slide, pass and retire. While active, update calls
 * step, which counts the timer down, takes an obstacle from its kind's pool or builds one, moves
 * those on the course, raises onObstaclePassed and sends what has left back to the pool.
 * _obstacleList and _obstacleKinds run in parallel by index, and _passedObstacleList holds the
 * obstacles the plane has still to pass. init leaves the course inactive, so setActive(true) has
 * to follow it or reset before anything moves.
 */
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

// The lists are held to kMaxObstacles by step and retire, so reserving that much here keeps later
// pushes from reallocating.
void ObstacleManager::awake() {
    _obstacleList.reserve(kMaxObstacles);
    _obstacleKinds.reserve(kMaxObstacles);
    _passedObstacleList.reserve(kMaxObstacles);
    for (auto& parked : _parked)
        parked.reserve(kMaxObstacles);
}

void ObstacleManager::start() {
    engine::Scene& scene = gameObject()->scene();
    for (std::size_t kind = 0; kind < kKinds; ++kind)
        for (std::size_t i = 0; i < kPrebuilt; ++i) {
            engine::GameObject* o = engine::Templates::instantiate(scene, templateOf(kind), gameObject());
            // A template that gives nothing ends only its own kind's loop; the other kinds are
            // still built.
            if (!o) break;
            _parked[kind].push_back(o);
        }
    // Parked only once all are built, so the course's child list keeps room for them all.
    for (const auto& parked : _parked)
        for (engine::GameObject* o : parked)
            scene.park(o);
}

// Clears the pools as it destroys their objects, so no stale pointer is left in them. Obstacles
// still on the course are not handled here.
void ObstacleManager::onDestroy() {
    for (auto& parked : _parked) {
        for (engine::GameObject* o : parked)
            gameObject()->scene().destroy(o);
        parked.clear();
    }
}

std::size_t ObstacleManager::parkedCount() const {
    std::size_t n = 0;
    for (const auto& parked : _parked)
        n += parked.size();
    return n;
}

engine::GameObject* ObstacleManager::take(std::size_t kind) {
    engine::Scene& scene = gameObject()->scene();
    auto& parked = _parked[kind];
    if (parked.empty()) return engine::Templates::instantiate(scene, templateOf(kind), gameObject());
    engine::GameObject* o = parked.back();
    parked.pop_back();
    scene.unpark(o, gameObject());
    return o;
}

// Out of the course into its kind's pool, which never holds more than could be out at once.
void ObstacleManager::retire(std::size_t index) {
    // The index must be valid in both parallel lists. The kind is read before its entry is erased,
    // and the pointer leaves _passedObstacleList before the object can be destroyed.
    engine::GameObject* gone = _obstacleList[index];
    std::erase(_passedObstacleList, gone);
    gameObject()->scene().park(gone);
    auto& parked = _parked[_obstacleKinds[index]];
    if (parked.size() < kMaxObstacles)
        parked.push_back(gone);
    else
        gameObject()->scene().destroy(gone);
    _obstacleList.erase(_obstacleList.begin() + static_cast<std::ptrdiff_t>(index));
    _obstacleKinds.erase(_obstacleKinds.begin() + static_cast<std::ptrdiff_t>(index));
}

void ObstacleManager::init(engine::GameObject* playerTransform) {
    _playerTransform = playerTransform;
    _counter = GameDataManager::current().obstacleStartTime;
    _isActive = false;
}

void ObstacleManager::reset() {
    // Retiring from the back means no later entries have to shift.
    while (!_obstacleList.empty())
        retire(_obstacleList.size() - 1);
    _passedObstacleList.clear();
    init(_playerTransform.get());
}

void ObstacleManager::update() {
    if (_isActive) step();
}

const std::string& ObstacleManager::templateOf(std::size_t kind) const {
    switch (kind) {
        case 0:
            return obstacleSmallTemplate;
        case 1:
            return obstacleMediumTemplate;
        default:
            return obstacleBigTemplate;
    }
}

void ObstacleManager::instantiateObstacle() {
    // Should the draw give 3, min turns it into 2, so the kind stays a valid index into _parked.
    const std::size_t kind = std::min(static_cast<std::size_t>(engine::Random::range(0, 3)), kKinds - 1);
    engine::GameObject* o = take(kind);
    if (!o) return;
    if (engine::GameObject* start = startPosition.get()) {
        engine::Vec3 p = start->position();
        // The farther right of marker and window edge wins: with the marker at 400, an edge at 500
        // gives 590, while an edge at 300 gives 390 and the marker's 400 stands. Without a window
        // width the marker alone decides.
        if (const int width = engine::View::screenWidth(); width > 0)
            p.x = std::max(p.x, windowEdgeX(static_cast<float>(width)) + kOffscreenMargin);
        o->setPosition(p);
    }
    _obstacleList.push_back(o);
    _obstacleKinds.push_back(static_cast<uint8_t>(kind));
    _passedObstacleList.push_back(o);
}

void ObstacleManager::step() {
    const GameData& data = GameDataManager::current();
    const float dt = engine::Time::deltaTime();
    _counter -= dt;
    if (_counter < 0) {
        // The timer is set, not added to, so any overshoot is dropped: 0.01 left and a frame of
        // 0.03 restarts at the full obstacleTime, not 0.02 short of it.
        _counter = data.obstacleTime;
        // Whatever the tuning, the course holds a bounded number: a full course skips a spawn.
        if (_obstacleList.size() < kMaxObstacles) instantiateObstacle();
    }
    // Without an end marker the limit lies so far left that obstacles effectively stay on the
    // course.
    float endX = endPosition ? endPosition->position().x : -1e9f;
    if (endPosition && engine::View::screenWidth() > 0)
        endX = std::min(endX, windowEdgeX(0) - kOffscreenMargin);
    std::ptrdiff_t remove = -1;
    for (std::size_t i = 0; i < _obstacleList.size(); ++i) {
        engine::GameObject* o = _obstacleList[i];
        engine::Vec3 p = o->position();
        p.x -= data.obstacleSpeed * dt;
        o->setPosition(p);
        // Only the index is noted, since erasing here would upset the loop. If two are past the
        // limit, the later index wins and the other goes next frame.
        if (p.x < endX) remove = static_cast<std::ptrdiff_t>(i);
    }
    if (engine::GameObject* player = _playerTransform.get()) {
        const float playerX = player->position().x;
        for (std::size_t i = 0; i < _passedObstacleList.size(); ++i) {
            if (_passedObstacleList[i]->position().x < playerX) {
                // Erased before the event is raised, so one spawn counts once. The break leaves a
                // second obstacle passed in the same frame to be reported in the next. This runs
                // before retire, which would drop the obstacle from the list unreported.
                _passedObstacleList.erase(_passedObstacleList.begin() + static_cast<std::ptrdiff_t>(i));
                onObstaclePassed.raise();
                break;
            }
        }
    }
    // With the end marker left of the plane, what leaves here has always been passed.
    if (remove >= 0) retire(static_cast<std::size_t>(remove));
}

}  // namespace game
