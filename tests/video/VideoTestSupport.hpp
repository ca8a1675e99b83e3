#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/video/MovieBackend.hpp"
#include "game/ads/AdManager.hpp"
#include "game/sdk/FlurryController.hpp"
#include "platform/video/FfmpegMoviePlayer.hpp"
#include "support/Harness.hpp"

namespace test::video {

namespace fs = std::filesystem;

// Test clips made once per run with FFmpeg's own test sources, in a temporary folder.
// `extra` are further ffmpeg output arguments; the clip is made only once per name.
fs::path clip(const std::string& name, double seconds, const std::string& videoCodec = "libx264",
              const std::string& size = "640x360", bool withSound = true, const std::string& extra = "");
// A temporary folder for files the test writes (a bucket, a data folder).
fs::path tempFolder(const std::string& prefix);
std::string readFile(const fs::path& file);
void writeFile(const fs::path& file, const std::string& bytes);

// Settings, data folder, HTTP client and picture decoder as the program has them, the facades
// back to their start, the orientation portrait; the log is captured.
void resetWorld(const fs::path& dataDir);

// Records the movies the channel starts; the test ends them.
class SpyMovieBackend : public engine::MovieBackend {
public:
    void start(const engine::MoviePtr& movie) override { started.push_back(movie); }
    std::vector<engine::MoviePtr> started;
};
// Installs a spy behind engine::MoviePlayer and returns it (owned by MoviePlayer).
SpyMovieBackend* installSpyMovies();

// Records analytics events.
class SpyAnalytics : public game::AnalyticsProvider {
public:
    void start(const std::string&) override {}
    void logEvent(std::string_view event) override { events->emplace_back(event); }
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
};
std::shared_ptr<std::vector<std::string>> installSpyAnalytics();

// Records ad requests; closes nothing on its own.
class SpyAds : public game::AdProvider {
public:
    void showInterstitial(const std::string& zone) override { requests->push_back("interstitial " + zone); }
    void showVideo(const std::string& zone) override { requests->push_back("video " + zone); }
    void showRewarded(const std::string& zone) override { requests->push_back("rewarded " + zone); }
    void showBanner(const std::string&, const std::string&) override {}
    void clearBanner() override {}
    std::shared_ptr<std::vector<std::string>> requests = std::make_shared<std::vector<std::string>>();
};
std::shared_ptr<std::vector<std::string>> installSpyAds();

// One frame as the program runs it: finished downloads, the scene, then the movie player
// (when one is given) with the same input, on a 768x1024 screen.
class ChannelHarness {
public:
    explicit ChannelHarness(platform::FfmpegMoviePlayer* moviePlayer = nullptr) : player(moviePlayer) {}
    void frame(const engine::InputFrame& input = {});
    void frames(int n);
    // Frames until `done` holds, sleeping a little between them for the network, at most
    // `maxFrames`. Returns whether it held.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 2000);
    // Presses and releases at a screen point, one frame each.
    void tap(engine::Vec2 screen);
    // Taps the middle of an object.
    void click(const engine::GameObject* object);

    SceneHarness scene;
    platform::FfmpegMoviePlayer* player;
};

// The movie player's input from a frame of the engine's input.
platform::MovieInput movieInput(const engine::InputFrame& frame);

}  // namespace test::video
