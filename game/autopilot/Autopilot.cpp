/*
 * Plays the game unattended by writing pointer and flap input into each frame's InputFrame. drive
 * is the per-frame entry: it finishes a pending click first, then looks up the objects of
 * interest, presses the most preferred usable button, and flies the plane if there was nothing to
 * press. look fills _found, which clickFirst and fly read by slot, so it has to run before them in
 * the same frame. When a report file is named in the environment, sample also gathers object, pool
 * and flight counts, which the destructor writes out as JSON.
 */
#include "game/autopilot/Autopilot.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Button.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/controller/Game.hpp"
#include "game/flight/ObstacleManager.hpp"
#include "game/flight/Player.hpp"
#include "game/ui/ReadyOverlay.hpp"
#include "game/util/TagNames.hpp"

namespace game {

namespace {
// What the autopilot presses, in order of preference: ads and boxes first, then the way on.
constexpr std::string_view kButtons[] = {"closeButton",  "okButton",         "confirmButton",   "panel1_yes",
                                         "panel2_close", "keepFlyingButton", "playAgainButton", "playButton"};
// Besides the buttons, what flying looks at.
constexpr std::string_view kReadyOverlay = "ReadyOverlay", kGame = "Game", kCourse = "ObstacleCourse";

// Accepts null, so a name that look did not find can be passed straight in.
engine::Button* clickable(engine::GameObject* o) {
    if (!o) return nullptr;
    auto* b = o->getComponent<engine::Button>();
    return b && b->isActiveAndEnabled() && b->isInteractable() ? b : nullptr;
}

// The first active object of each name, in the order Scene::findByPathSuffix searches: the
// scene is walked once a frame instead of once a name (the soak runs a million frames).
template <std::size_t N>
void findFirst(const engine::GameObject& o, const std::array<std::string_view, N>& names,
               std::array<engine::GameObject*, N>& found) {
    // An inactive object hides its whole subtree, so a button on a closed panel is not found even
    // if the button itself is active.
    if (o.isDestroyed() || !o.activeSelf()) return;
    for (std::size_t i = 0; i < N; ++i)
        if (!found[i] && o.name() == names[i]) found[i] = const_cast<engine::GameObject*>(&o);
    for (const auto& c : o.children())
        findFirst(*c, names, found);
}
}  // namespace

void Autopilot::look(engine::Scene& scene) {
    // Ties the slot count to the names: 8 buttons in slots 0 to 7, then the overlay in 8, the game
    // in 9 and the course in 10. fly counts its slots back from the end, so a new button shifts
    // them without harm, but the order of the last three must stay.
    static_assert(kLooked == std::size(kButtons) + 3);
    static constexpr std::array<std::string_view, kLooked> names = [] {
        std::array<std::string_view, kLooked> n{};
        for (std::size_t i = 0; i < std::size(kButtons); ++i)
            n[i] = kButtons[i];
        n[kLooked - 3] = kReadyOverlay;
        n[kLooked - 2] = kGame;
        n[kLooked - 1] = kCourse;
        return n;
    }();
    // Cleared each frame because findFirst fills only empty slots; an old pointer would otherwise
    // block the search and might outlive its object.
    _found.fill(nullptr);
    for (const auto& r : scene.roots())
        findFirst(*r, names, _found);
}

Autopilot::Autopilot() {
    // An unset or empty variable leaves _report empty, which turns off both the sampling and the
    // final write.
    if (const char* file = std::getenv("FW_SOAK_REPORT"); file && *file) _report.emplace().file = file;
}

Autopilot::~Autopilot() {
    if (!_report) return;
    const nlohmann::json j = {{"frames", _report->frames},
                              {"seconds", engine::Time::time()},
                              {"flightsEnded", _report->flightsEnded},
                              {"peakObjectCount", _report->peakObjects},
                              {"lastObjectCount", _report->lastObjects},
                              {"peakPoolSize", _report->peakPoolSize},
                              {"lastPoolSize", _report->lastPoolSize},
                              {"windowSeconds", kReportWindow},
                              {"windowPeaks", _report->windows}};
    if (auto written = engine::Storage::writeFileAtomic(_report->file, j.dump() + "\n"); !written)
        engine::Log::error("soak report not written: " + written.error());
}

void Autopilot::sample(engine::Scene& scene) {
    SoakReport& r = *_report;
    ++r.frames;
    r.lastObjects = scene.objectCount();
    engine::GameObject* sound = scene.findByPathSuffix("AudioManager");
    const auto* manager = sound ? sound->getComponent<AudioManager>() : nullptr;
    r.lastPoolSize = manager ? manager->poolSize() : 0;
    r.peakObjects = std::max(r.peakObjects, r.lastObjects);
    r.peakPoolSize = std::max(r.peakPoolSize, r.lastPoolSize);
    // By the frame's middle, so the frame that ends a window on the dot still counts in it.
    const double middle = engine::Time::time() - engine::Time::deltaTime() * 0.5;
    // With a window of 60 s, for example, a frame of 0.02 s ending at 60.00 has its middle at
    // 59.99 and counts in window 0. The clamp keeps a negative time from becoming a huge index.
    const auto window = static_cast<std::size_t>(std::max(0.0, middle) / kReportWindow);
    // Windows that time jumped over are added too, with zero peaks, so an index still matches its
    // time span.
    if (r.windows.size() <= window) r.windows.resize(window + 1);
    auto& [objects, pool] = r.windows[window];
    objects = std::max(objects, r.lastObjects);
    pool = std::max(pool, r.lastPoolSize);
    engine::GameObject* plane = scene.findWithTag(TagNames::Player);
    const auto* player = plane ? plane->getComponent<Player>() : nullptr;
    const bool down = player && player->isDead();
    // Counts only the change from alive to dead, so a plane that lies dead for many frames is one
    // ended flight.
    if (down && !r.planeDown) ++r.flightsEnded;
    r.planeDown = down;
}

// Begins a click that takes two frames: the next drive releases at the remembered screen position,
// even if the button has moved or gone by then.
void Autopilot::press(engine::InputFrame& input, engine::Vec2 world) {
    const engine::Vec2 screen = engine::View::worldToScreen(world);
    input.pointerPressed = input.pointerHeld = true;
    input.pointerPosition = screen;
    _releasePending = true;
    _releaseAt = screen;
}

bool Autopilot::clickFirst(engine::InputFrame& input) {
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        if (engine::Button* b = clickable(_found[i])) {
            press(input, b->gameObject()->position().xy());
            // The release frame returns before the countdown, so after a press at frame 0 the next
            // one can come at frame 21. Flying goes on during the wait.
            _cooldownFrames = 20;  // let the screen react before looking again
            return true;
        }
    }
    return false;
}

void Autopilot::drive(engine::Scene& scene, engine::InputFrame& input) {
    if (_report) sample(scene);
    // Comes before any new press or flap, so each press is followed by its release in the next
    // driven frame.
    if (_releasePending) {
        input.pointerReleased = true;
        input.pointerHeld = false;
        input.pointerPosition = _releaseAt;
        _releasePending = false;
        return;
    }
    if (_cooldownFrames > 0) --_cooldownFrames;
    look(scene);
    if (_cooldownFrames == 0 && clickFirst(input)) return;
    fly(scene, input);
}

void Autopilot::fly(engine::Scene& scene, engine::InputFrame& input) {
    engine::GameObject* plane = scene.findWithTag(TagNames::Player);
    auto* player = plane ? plane->getComponent<Player>() : nullptr;
    if (!player || player->isDead()) return;
    const bool waitingForTap = _found[kLooked - 3] != nullptr;
    if (waitingForTap) {
        if (player->isReady()) input.flap();
        // Redrawn on every frame the overlay is up, so the last draw before the start holds for
        // the flight. The remainder is 0 to 60, which gives a score limit of 100 to 160. The shift
        // skips the low bits, which repeat soonest in this kind of generator.
        _rng = _rng * 1664525u + 1013904223u;
        _retireAt = 100 + static_cast<int>((_rng >> 16) % 61);
        return;
    }
    engine::GameObject* root = _found[kLooked - 2];
    const Game* game = root ? root->getComponent<Game>() : nullptr;
    // From this score on the autopilot gives no more flaps, so a good run does not go on for ever.
    // Without a Game component there is no limit.
    if (game && game->score >= _retireAt) return;
    Controller* c = player->controller();
    if (!c || !c->isActive) return;
    const engine::Vec3 p = plane->position();
    // Aim for the middle of the gap of the nearest obstacle not yet behind the plane.
    float target = 40;
    float nearest = std::numeric_limits<float>::max();
    engine::GameObject* course = _found[kLooked - 1];
    if (auto* manager = course ? course->getComponent<ObstacleManager>() : nullptr) {
        for (engine::GameObject* o : manager->obstacleList()) {
            const float x = o->position().x;
            // An obstacle counts until it is more than 140 units behind: with the plane at x 0,
            // one at -140 is still the target and one at -141 is not.
            if (x + 140 < p.x || x > nearest) continue;
            engine::GameObject* top = o->findChild("Top");
            engine::GameObject* bottom = o->findChild("Bottom");
            if (!top || !bottom) continue;
            // Set only once both parts are found, so an incomplete obstacle cannot displace a
            // complete one farther on.
            nearest = x;
            target = (top->position().y + bottom->position().y) * 0.5f - 15;
        }
    }
    // Flap when the plane, a tenth of a second from now, would be below the aim.
    const float predicted = p.y + c->speedY * 0.1f;
    // With Top at 100 and Bottom at 0 the aim is 35 and the flap limit 10. A plane at height 20
    // with speedY -150 is predicted at 5, so it flaps; with speedY -50 it is predicted at 15 and
    // waits.
    if (predicted < target - 25) input.flap();
}

}  // namespace game
