#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace engine {
class GameObject;
class Scene;
}

namespace game {

// A built-in player for demos, soak tests and benchmarks: it presses play, play again and
// keep flying, closes ads and message boxes, taps the ready prompt, and in flight flaps to
// keep the plane in the next obstacle's gap, as a good player would. So that soak runs play game
// after game, it lets each run end once the score passes a mark between 100 and 160.
// With FW_SOAK_REPORT naming a file it also keeps the peaks of the scene's object count and
// the sound pool, overall and per five minutes of game time, and writes them there as JSON when
// it ends (the end of the program).
class Autopilot {
public:
    Autopilot();
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Adds this frame's presses to the input.
    void drive(engine::Scene& scene, engine::InputFrame& input);

private:
    struct SoakReport {
        std::string file;
        uint64_t frames = 0;
        std::size_t peakObjects = 0;
        std::size_t peakPoolSize = 0;
        std::size_t lastObjects = 0;
        std::size_t lastPoolSize = 0;
        int flightsEnded = 0;  // the plane went down (a crash or the ground)
        bool planeDown = false;
        // The peaks of each span of kReportWindow seconds of game time, so growth shows.
        std::vector<std::pair<std::size_t, std::size_t>> windows;
    };
    static constexpr double kReportWindow = 300;
    void sample(engine::Scene& scene);

    // Finds this frame's buttons and flight objects in one walk of the scene.
    void look(engine::Scene& scene);
    bool clickFirst(engine::InputFrame& input);
    void fly(engine::Scene& scene, engine::InputFrame& input);
    void press(engine::InputFrame& input, engine::Vec2 world);

    bool _releasePending = false;
    engine::Vec2 _releaseAt;
    int _cooldownFrames = 0;
    static constexpr std::size_t kLooked = 11;  // the buttons, then the ready prompt, the game, the course
    std::array<engine::GameObject*, kLooked> _found{};
    int _retireAt = 0;
    uint32_t _rng = 0x2545F491u;  // its own sequence: the game's random draws stay the game's
    std::optional<SoakReport> _report;
};

}  // namespace game
