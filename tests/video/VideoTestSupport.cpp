#include "app/GameMain.hpp"
#include "video/VideoTestSupport.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/net/Http.hpp"
#include "engine/platform/Device.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/video/MoviePlayer.hpp"
#include "engine/video/ScreenOrientation.hpp"
#include "support/Connectivity.hpp"
#include "game/data/GameConfig.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "platform/net/Networking.hpp"
#include "support/Process.hpp"

namespace test::video {

namespace {
// Folders the tests made, removed when the test program ends.
struct MadeFolders {
    std::vector<fs::path> paths;
    ~MadeFolders() {
        // With an error code remove_all reports failure instead of throwing, which must not happen
        // in a destructor; a folder that can't be removed is passed over.
        std::error_code ec;
        for (const auto& p : paths)
            fs::remove_all(p, ec);
    }
};
MadeFolders& madeFolders() {
    static MadeFolders f;
    return f;
}
}  // namespace

fs::path tempFolder(const std::string& prefix) {
    fs::path p = makeTempDir(prefix);
    madeFolders().paths.push_back(p);
    return p;
}

std::string readFile(const fs::path& file) {
    // A file that can't be opened gives an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes can be read back
    // once the call returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

fs::path clip(const std::string& name, double seconds, const std::string& videoCodec, const std::string& size,
              bool withSound, const std::string& extra) {
    static const fs::path dir = tempFolder("fw-video-clips");
    const fs::path out = dir / (name + ".mp4");
    // The name alone is the key: a second call with another length or codec gets the first clip
    // back.
    if (fs::exists(out)) return out;
    std::ostringstream cmd;
    // At 30 frames a second, a 2 second clip has 60 frames.
    cmd << "ffmpeg -y -v error -f lavfi -i testsrc2=size=" << size << ":rate=30:duration=" << seconds;
    if (withSound) cmd << " -f lavfi -i sine=frequency=440:duration=" << seconds;
    cmd << " -c:v " << videoCodec << " -pix_fmt yuv420p";
    if (videoCodec == "libx264") cmd << " -preset veryfast";
    if (withSound) cmd << " -c:a aac -b:a 96k -shortest";
    // `extra` is unquoted so that it can hold several arguments. The empty stdin keeps ffmpeg from
    // reading the terminal; a failed run gives an empty path.
    cmd << " -movflags +faststart " << extra << " '" << out.string() << "' </dev/null";
    if (std::system(cmd.str().c_str()) != 0) return {};
    return out;
}

void resetWorld(const fs::path& dataDir) {
    (void)engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    engine::Storage::setDataDir(dataDir);
    engine::Storage::ensureDir(dataDir);
    test::watchConnectivity();
    // Installed only when there is none, so later resets keep the backend already in place.
    if (!engine::Http::hasBackend()) platform::installNetworking();
    engine::View::setScreen(768, 1024);
    game::ScreenDimension::resetScreenSize();
    game::GameSaveManager::reset();
    game::GameConfig::resetCounters();
    app::uninstallServices();
    engine::Device::setBackend(nullptr);
    engine::Device::setAutorotateToLandscapeLeft(false);
    engine::Device::setAutorotateToLandscapeRight(false);
    engine::ScreenOrientation::set(engine::Orientation::Portrait);
    engine::Log::startCapture();
}

SpyMovieBackend* installSpyMovies() {
    auto spy = std::make_unique<SpyMovieBackend>();
    // Taken before the move empties `spy`; it is valid only as long as MoviePlayer keeps this
    // backend.
    SpyMovieBackend* raw = spy.get();
    engine::MoviePlayer::setBackend(std::move(spy));
    return raw;
}

std::shared_ptr<std::vector<std::string>> installSpyAnalytics() {
    auto spy = std::make_unique<SpyAnalytics>();
    // Sharing the list lets a test read it even after the provider is replaced.
    auto events = spy->events;
    game::FlurryController::setProvider(std::move(spy));
    return events;
}

std::shared_ptr<std::vector<std::string>> installSpyAds() {
    auto spy = std::make_unique<SpyAds>();
    auto requests = spy->requests;
    game::AdManager::setProvider(std::move(spy));
    return requests;
}

platform::MovieInput movieInput(const engine::InputFrame& f) {
    platform::MovieInput in;
    // Only the press is filtered: a synthetic one is dropped, while held and released pass
    // through.
    in.pressed = f.pointerPressed && !f.pointerSynthetic;
    in.held = f.pointerHeld;
    in.released = f.pointerReleased;
    in.position = f.pointerPosition;
    in.back = f.backPressed;
    in.togglePause = f.flapPressed;
    return in;
}

void ChannelHarness::frame(const engine::InputFrame& input) {
    engine::Http::poll();
    scene.frame(input);
    if (player) player->update(engine::Time::deltaTime(), movieInput(input), 768, 1024);
}

void ChannelHarness::frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

bool ChannelHarness::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checked before each frame and once more after the last, so a condition that already
        // holds runs no frame.
        if (done()) return true;
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void ChannelHarness::tap(engine::Vec2 screen) {
    engine::InputFrame f;
    f.pointerPosition = screen;
    f.pointerPressed = f.pointerHeld = true;
    frame(f);
    f.pointerPressed = f.pointerHeld = false;
    f.pointerReleased = true;
    frame(f);
}

void ChannelHarness::click(const engine::GameObject* object) {
    tap(engine::View::worldToScreen(object->position().xy()));
}

}  // namespace test::video
