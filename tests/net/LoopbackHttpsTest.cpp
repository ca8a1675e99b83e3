// Everything that needs the loopback HTTPS server lives in this one source: including httplib
// costs seconds of compile time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>

#include "engine/core/Context.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/AddressPolicy.hpp"
#include "engine/net/Http.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/data/GameDataManager.hpp"
#include "platform/net/CurlHttpBackend.hpp"
#include "platform/net/Networking.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"
#include "support/TestCertificate.hpp"
#include "support/Connectivity.hpp"

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The names both test certificates are made for. `base()` uses localhost, and bucket.test is
// reached through the `resolveHosts` setting; a name missing here would fail the client's host
// check even with a trusted certificate.
const char* kHosts = "DNS:localhost,DNS:bucket.test,IP:127.0.0.1";

// Reads the whole file unconverted. A file that cannot be opened gives an empty string, not an
// error.
std::string readBinary(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gravity 1234 differs from the default 1500, so a test can tell this record from the fallback.
// The unknown key `extra` must be ignored without a log line.
const char* kGoodTuning = R"({"gravity":1234,"bouncePower":500,"fallSpeedX":150,"fallSpeedY":-750,
"obstacleSpeed":500,"obstacleStartTime":0.75,"obstacleTime":1.75,"showAdInTitleMenuZone":true,
"showAdInGameOverZone":true,"showAdInVideoLoadZone":false,"gamesBeforeFirstAdInTitleMenuZone":1,
"gamesPerAdInTitleMenuZone":1,"gamesBeforeFirstAdInGameOverZone":2,"gamesPerAdInGameOverZone":5,
"videosBeforeFirstAdInVideoLoadZone":1,"videosPerAdInVideoLoadZone":1,"showCrossPromotion":true,"extra":1})";
// Sent once with status 200 and once with 404: the first must fail in the JSON parser, the second
// on its status.
const char* kHtmlPage = "<!DOCTYPE html><html><head><title>Error</title></head><body>NoSuchKey</body></html>";

// One HTTPS server on 127.0.0.1 for the whole suite, with a route per situation.
class LoopbackServer {
public:
    LoopbackServer()
        : _dir(test::makeTempDir("fw-https")),
          certificate(test::makeTestCertificate(_dir, "fw-test", kHosts)),
          untrusted(test::makeTestCertificate(_dir, "fw-untrusted", kHosts)),
          _server(certificate.certFile.c_str(), certificate.keyFile.c_str()),
          _untrustedServer(untrusted.certFile.c_str(), untrusted.keyFile.c_str()) {
        // Makes a handler with a fixed answer. It captures by value because the handlers run long
        // after this constructor's locals are gone.
        auto text = [](std::string body, std::string type = "application/json", int status = 200) {
            return [=](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, type.c_str());
            };
        };
        _server.Get("/good/update.txt", text(kGoodTuning));
        _server.Get("/gravity/update.txt", text(R"({"gravity": 2000})"));
        _server.Get("/empty-object/update.txt", text("{}"));
        _server.Get("/html/update.txt", text(kHtmlPage, "text/html"));
        _server.Get("/html404/update.txt", text(kHtmlPage, "text/html", 404));
        _server.Get("/empty/update.txt", text(""));
        _server.Get("/array/update.txt", text("[1, 2]"));
        _server.Get("/wrong-type/update.txt", text(R"({"gravity": "strong"})"));
        _server.Get("/too-large-number/update.txt", text(R"({"gravity": 1e39})"));
        _server.Get("/fraction-for-integer/update.txt", text(R"({"gamesPerAdInGameOverZone": 2.5})"));
        // Exactly the limit here and one byte more in the next route, to pin the boundary from
        // both sides.
        _server.Get("/at-cap", text(std::string(engine::HttpOptions::kTextLimit, 'x'), "text/plain"));
        _server.Get("/over-cap/update.txt",
                    text(std::string(engine::HttpOptions::kTextLimit + 1, ' '), "text/plain"));
        // A chunked answer announces no length, so the limit has to be enforced while the body
        // arrives. With the limit of 1048576 bytes, 32 chunks of 64 KiB are offered, twice what is
        // allowed.
        _server.Get("/over-cap-chunked/update.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                const std::string chunk(64 * 1024, ' ');
                if (offset < 2 * engine::HttpOptions::kTextLimit)
                    sink.write(chunk.data(), chunk.size());
                else
                    sink.done();
                return true;
            });
        });
        _server.Get("/redirect-file/update.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Captures `this` rather than the port's value, because the port is assigned only after
        // the routes are set up.
        _server.Get("/redirect-http/update.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(port) + "/good/update.txt");
        });
        _server.Get("/redirect-https/update.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/good/update.txt");
        });
        // Occupies a server thread until `release()` is called or the wait gives up, then sends
        // the good tuning, so a late answer that was wrongly applied would show.
        _server.Get("/slow/update.txt", [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease();
            res.set_content(kGoodTuning, "application/json");
        });
        _server.Get("/icon.png",
                    text(readBinary(fs::path(FW_SOURCE_DIR) / "assets/Icons/icon_16.png"), "image/png"));
        // The literal contains zero bytes, so its length of 29 is passed explicitly; without it
        // the string would end at the first zero.
        _server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            // A valid PNG signature and header declaring 5000x5000; the decoder must never see it.
            std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 29);
            res.set_content(png + std::string(64, '\0'), "image/png");
        });
        // The same body as on the trusted server, which leaves the certificate as the reason for a
        // failure.
        _untrustedServer.Get("/good/update.txt", text(kGoodTuning));
        // Both ports are bound before the threads start, so the numbers are known to whoever
        // builds an address once the constructor returns.
        port = _server.bind_to_any_port("127.0.0.1");
        untrustedPort = _untrustedServer.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        _untrustedThread = std::thread([this] { _untrustedServer.listen_after_bind(); });
        // A stop() that comes before the listen loop has started is lost and the join then
        // hangs: wait until both servers run.
        while (!_server.is_running() || !_untrustedServer.is_running()) std::this_thread::sleep_for(1ms);
    }
    // A held handler is let go first, otherwise shutting down could wait for it for up to 20
    // seconds. The folder with the certificates is removed only after both threads have ended.
    ~LoopbackServer() {
        release();
        _server.stop();
        _untrustedServer.stop();
        _thread.join();
        _untrustedThread.join();
        fs::remove_all(_dir);
    }
    std::string base() const { return "https://localhost:" + std::to_string(port) + "/"; }
    // Call this before sending the request that should hang. The flag belongs to the shared server
    // and stays down until `release()`.
    void hold() {
        std::lock_guard lock(_mutex);
        _released = false;
    }
    void release() {
        {
            // The lock ends before the notification, so a woken handler can take the mutex at
            // once.
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _cv.notify_all();
    }
    const fs::path& dir() const { return _dir; }

    int port = 0;
    int untrustedPort = 0;

private:
    void waitForRelease() {
        std::unique_lock lock(_mutex);
        // The predicate also covers a release that came before the wait. After 20 seconds the
        // handler answers anyway, so a test that never releases cannot block the server for good.
        _cv.wait_for(lock, 20s, [this] { return _released; });
    }
    // Members are initialised in the order declared: the folder, then the certificates written
    // into it, then the servers that read them. The public section in between keeps that order and
    // must not be moved below the servers.
    fs::path _dir;

public:
    test::TestCertificate certificate;
    test::TestCertificate untrusted;

private:
    httplib::SSLServer _server;
    httplib::SSLServer _untrustedServer;
    std::thread _thread, _untrustedThread;
    std::mutex _mutex;
    std::condition_variable _cv;
    // Starts released, so the slow route answers at once unless a test holds it.
    bool _released = true;
};

LoopbackServer& server() {
    // Built on first use and shared until the process ends, which saves making certificates and
    // starting servers for each test.
    static LoopbackServer s;
    return s;
}

// The test's own client, installed in its context (and owned by engine::Http there).
struct InstalledBackend {
    platform::CurlHttpBackend* backend = nullptr;
};

platform::CurlHttpBackend& backend() {
    // A context without a client gets one on the first call, and later calls return the same one.
    // The pointer does not own the client, so code that installs another must also update it here.
    auto& installed = engine::Context::current().get<InstalledBackend>().backend;
    if (!installed) installed = platform::installNetworking();
    return *installed;
}

void loadSettings() {
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    // Set after the load, so that the test certificate is not overwritten by the value from the
    // file.
    engine::Settings::set("caFile", server().certificate.certFile);
    test::watchConnectivity();
}

// Polls like the frame loop until the request is done or a wall-clock limit passes.
void waitFor(const engine::HttpRequestPtr& r, std::chrono::milliseconds limit = 10s) {
    // Polling is required, because a request changes state only inside a poll. At the limit this
    // returns without a failure, so callers have to check the request themselves.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        engine::Http::poll();
        std::this_thread::sleep_for(1ms);
    }
}

// Makes sure a client is installed before asking. The returned request may still be unfinished if
// the wait ran out.
engine::HttpRequestPtr fetch(const std::string& path, std::size_t cap = engine::HttpOptions::kTextLimit) {
    backend();
    auto options = engine::AddressPolicy::baseOptions(cap);
    auto r = engine::Http::get(server().base() + path, options);
    waitFor(r);
    return r;
}

class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        loadSettings();
        backend();
    }
};

TEST_F(HttpClient, FetchesAFileFromATrustedServerAsTextAndBytes) {
    auto r = fetch("gravity/update.txt");
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), R"({"gravity": 2000})");
    EXPECT_EQ(r->bytes().size(), r->text().size());
}

TEST_F(HttpClient, AStatusOf400OrMoreIsAnErrorThatKeepsTheBody) {
    // The route exists and sends a page along with its 404, so both the error text and the body
    // can be checked on one request.
    auto r = fetch("html404/update.txt");
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->failed());
    EXPECT_EQ(r->error(), "HTTP status 404");
    EXPECT_EQ(r->text(), kHtmlPage);
}

TEST_F(HttpClient, ABodyOfExactlyTheCapIsAcceptedAndOneByteMoreIsNot) {
    EXPECT_EQ(fetch("at-cap")->error(), "");
    EXPECT_EQ(fetch("at-cap")->bytes().size(), engine::HttpOptions::kTextLimit);
    // Lowering the limit by one makes the same body one byte too long. The chunked route then
    // shows that the limit holds without an announced length.
    EXPECT_NE(fetch("at-cap", engine::HttpOptions::kTextLimit - 1)->error().find("body larger than"),
              std::string::npos);
    EXPECT_NE(fetch("over-cap-chunked/update.txt")->error().find("body larger than"), std::string::npos);
}

TEST_F(HttpClient, ACertificateThatIsNotTrustedFails) {
    backend();
    engine::Settings::set("caFile", "");
    auto r =
        engine::Http::get("https://localhost:" + std::to_string(server().untrustedPort) + "/good/update.txt",
                          engine::AddressPolicy::baseOptions(engine::HttpOptions::kTextLimit));
    waitFor(r);
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->failed());
    // The connection fails during the handshake, before a body could arrive.
    EXPECT_TRUE(r->text().empty());
    // The extra CA file of one server does not make another server's certificate trusted.
    engine::Settings::set("caFile", server().certificate.certFile);
    r = engine::Http::get("https://localhost:" + std::to_string(server().untrustedPort) + "/good/update.txt",
                          engine::AddressPolicy::baseOptions(engine::HttpOptions::kTextLimit));
    waitFor(r);
    EXPECT_TRUE(r->failed());
}

TEST_F(HttpClient, RedirectsFollowOnlyAllowedSchemes) {
    EXPECT_EQ(fetch("redirect-https/update.txt")->error(), "");
    // The final address proves that the client followed the redirect; the body alone would not
    // show which address it came from.
    EXPECT_EQ(fetch("redirect-https/update.txt")->effectiveUrl(), server().base() + "good/update.txt");
    EXPECT_TRUE(fetch("redirect-file/update.txt")->failed());
    EXPECT_TRUE(fetch("redirect-http/update.txt")->failed());
}

TEST_F(HttpClient, AddressesWithRefusedSchemesFailWithoutTouchingTheNetwork) {
    backend();
    const auto options = engine::AddressPolicy::baseOptions(engine::HttpOptions::kTextLimit);
    // The list includes an address with no scheme at all. One poll is enough for each to fail,
    // since nothing has to travel.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(server().port) + "/good/update.txt",
          std::string("file:///etc/hostname"), std::string("ftp://localhost/x"), std::string("update.txt")}) {
        auto r = engine::Http::get(url, options);
        EXPECT_FALSE(r->isDone()) << "requests change only inside a poll";
        engine::Http::poll();
        EXPECT_TRUE(r->failed()) << url;
    }
}

TEST_F(HttpClient, ANameMappedThroughTheResolveSettingReachesTheServer) {
    backend();
    // Each entry reads name, port, address. The test name needs no DNS entry this way, while the
    // certificate is still checked against bucket.test.
    engine::Settings::set(
        "resolveHosts",
        nlohmann::json::array({"bucket.test:" + std::to_string(server().port) + ":127.0.0.1"}));
    engine::Settings::set("bucketUrl", "https://bucket.test:" + std::to_string(server().port) + "/gravity/");
    // Built after both settings, because the address comes from `bucketUrl`.
    const auto address = engine::AddressPolicy::bucketFile("update.txt", engine::HttpOptions::kTextLimit);
    auto r = engine::Http::get(address.url, address.options);
    waitFor(r);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), R"({"gravity": 2000})");
}

TEST_F(HttpClient, APictureIsDecodedAndAnOversizedOneIsRefusedFromItsHeader) {
    auto icon = fetch("icon.png", engine::HttpOptions::kPictureLimit);
    auto picture = icon->picture();
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 16);
    // Four bytes per pixel: 16 x 16 x 4 = 1024.
    EXPECT_EQ(picture->rgba.size(), 16u * 16u * 4u);
    auto huge = fetch("huge.png", engine::HttpOptions::kPictureLimit)->picture();
    EXPECT_FALSE(huge);
    EXPECT_NE(huge.error().find("larger than 4096x4096"), std::string::npos) << huge.error();
    // A successful download that is not a picture must give an error, not an empty picture.
    EXPECT_FALSE(fetch("good/update.txt")->picture());
}

TEST_F(HttpClient, DroppingTheLastHandleCancelsTheTransfer) {
    // Keeps the answer back so the transfer is surely still running when its handle is dropped.
    server().hold();
    {
        auto r = engine::Http::get(server().base() + "slow/update.txt",
                                   engine::AddressPolicy::baseOptions(engine::HttpOptions::kTextLimit));
        const auto end = std::chrono::steady_clock::now() + 5s;
        // Waits without polling: the transfer starts outside `Http::poll()`.
        while (backend().runningCount() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        // Checked while the handle is still alive, otherwise a transfer that never started would
        // pass the zero check below.
        EXPECT_EQ(backend().runningCount(), 1u);
    }
    engine::Http::poll();
    // The server holds its answer for up to 20 seconds and this wait lasts 5, so a count of zero
    // comes from the cancellation and not from a finished download.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (backend().runningCount() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(backend().runningCount(), 0u);
    // Frees the waiting server thread and leaves the shared server answering for the tests that
    // follow.
    server().release();
}

// What a frame would spend on networking: a fresh client's first handshake with the whole
// system CA bundle plus the test certificate. Reported, not asserted.
TEST_F(HttpClient, ReportsTheFrameTimeSpentOnNetworking) {
    const fs::path bundle = server().dir() / "bundle.pem";
    // The temporary stream closes at the end of this statement, so the bundle is complete on disk
    // before the client reads it.
    std::ofstream(bundle) << readBinary("/etc/ssl/certs/ca-certificates.crt") << server().certificate.pem;
    engine::Settings::set("caFile", bundle.string());
    backend();
    platform::CurlHttpBackend* fresh = nullptr;
    {
        auto owned = std::make_unique<platform::CurlHttpBackend>();
        // The plain pointer is kept for reading the timings later; ownership moves to
        // `engine::Http` on the next line.
        fresh = owned.get();
        engine::Http::setBackend(std::move(owned));
    }
    // The first request pays for loading the certificates and the handshake. The longest step is
    // kept, so the cheaper ones that follow do not hide it.
    for (int i = 0; i < 3; ++i) {
        auto r = engine::Http::get(server().base() + "good/update.txt",
                                   engine::AddressPolicy::baseOptions(engine::HttpOptions::kTextLimit));
        waitFor(r);
        EXPECT_EQ(r->error(), "");
    }
    const auto t = fresh->timings();
    std::cout << "[ networking ] longest curl_multi_perform (a polled frame would pay this): "
              << t.longestTransferStep * 1e3 << " ms; longest main-thread Http::poll: " << t.longestPoll * 1e3
              << " ms\n";
    RecordProperty("longestTransferStepMs", std::to_string(t.longestTransferStep * 1e3));
    RecordProperty("longestPollMs", std::to_string(t.longestPoll * 1e3));
    // The pointer stored for this context still refers to the client replaced above, so a new
    // client is installed and recorded.
    engine::Context::current().get<InstalledBackend>().backend = platform::installNetworking();
}

// The tuning load, against the server, frame by frame as the game runs it.
class TuningDownload : public ::testing::Test {
protected:
    // Counts the two outcomes apart, so a test can show that exactly one event came, and which.
    struct Spy {
        int complete = 0;
        int failed = 0;
        void onComplete() { ++complete; }
        void onFailed() { ++failed; }
    };

    void SetUp() override {
        loadSettings();
        backend();
        // Capture begins before the scene is built, so lines logged from its first frame on are
        // counted by the tests that expect none.
        engine::Log::startCapture();
        harness = std::make_unique<test::SceneHarness>();
    }
    void TearDown() override {
        harness.reset();
        engine::Log::stopCapture();
    }
    game::GameDataManager* start(const std::string& bucketPath) {
        // The bucket is set before the manager loads. Subscribing also has to come before
        // `loadData()`, because an offline load raises its event inside that call and a later
        // subscriber would miss it.
        engine::Settings::set("bucketUrl", server().base() + bucketPath);
        auto* m = game::GameDataManager::instance();
        m->onDataLoadComplete.subscribe<&Spy::onComplete>(&spy);
        m->onDataLoadFailed.subscribe<&Spy::onFailed>(&spy);
        m->loadData();
        return m;
    }
    // One frame as the app loop runs it; paced to the wall clock so game time and the network
    // relate as in a real run.
    void frame(bool paced) {
        // Polled before the scene's frame, so an answer that has arrived is seen by the game code
        // in the same frame.
        engine::Http::poll();
        harness->frame();
        if (paced) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    void runUntilAnEvent(bool paced = true) {
        // 400 frames are about 6.7 seconds of game time, well past the load's 2.5 second limit, so
        // an event should come whether the server answers or not.
        for (int i = 0; i < 400 && spy.complete + spy.failed == 0; ++i)
            frame(paced);
    }
    std::vector<std::string> log() const { return engine::Log::captured(); }

    Spy spy;
    std::unique_ptr<test::SceneHarness> harness;
};

TEST_F(TuningDownload, AGoodFileBecomesTheRecordThroughOnDataLoadComplete) {
    auto* m = start("good/");
    // Fails if the event were raised inside `loadData()`, which only the offline path may do.
    EXPECT_EQ(spy.complete + spy.failed, 0) << "an online load answers from a later frame";
    runUntilAnEvent();
    EXPECT_EQ(spy.complete, 1);
    EXPECT_EQ(spy.failed, 0);
    ASSERT_NE(m->gameData(), nullptr);
    EXPECT_EQ(m->gameData()->gravity, 1234);
    EXPECT_EQ(m->gameData()->gamesBeforeFirstAdInGameOverZone, 2);
    EXPECT_FALSE(m->gameData()->showAdInVideoLoadZone);
    EXPECT_TRUE(m->gameData()->showCrossPromotion);
    EXPECT_TRUE(log().empty());
}

// Switches and counters that are missing read blank; a missing number of the flight or the
// course would leave the run unplayable, so it takes its default.
TEST_F(TuningDownload, MissingSwitchesAndCountersAreBlankAndMissingFlightNumbersTakeTheirDefaults) {
    struct Case {
        const char* bucket;
        float gravity;
    };
    // The first file supplies gravity 2000; the second is an empty object, so gravity falls back
    // to the default 1500 like the other flight numbers.
    for (const Case c : {Case{"gravity/", 2000}, Case{"empty-object/", 1500}}) {
        SCOPED_TRACE(c.bucket);
        harness = std::make_unique<test::SceneHarness>();
        // Counts start again for each case, so that one event means this case's own load.
        spy = {};
        auto* m = start(c.bucket);
        runUntilAnEvent();
        EXPECT_EQ(spy.complete, 1);
        EXPECT_EQ(spy.failed, 0);
        ASSERT_NE(m->gameData(), nullptr);
        const game::GameData defaults = game::GameData::retrieveDefaultGameData();
        // Starts as a blank record and receives only the seven flight and course numbers.
        // Comparing whole records then catches a switch or counter that took its default instead
        // of staying blank.
        game::GameData expected;
        expected.gravity = c.gravity;
        expected.bouncePower = defaults.bouncePower;
        expected.fallSpeedX = defaults.fallSpeedX;
        expected.fallSpeedY = defaults.fallSpeedY;
        expected.obstacleSpeed = defaults.obstacleSpeed;
        expected.obstacleStartTime = defaults.obstacleStartTime;
        expected.obstacleTime = defaults.obstacleTime;
        EXPECT_EQ(*m->gameData(), expected);
        EXPECT_FALSE(m->gameData()->showAdInGameOverZone);
        EXPECT_EQ(m->gameData()->gamesPerAdInGameOverZone, 0);
    }
}

TEST_F(TuningDownload, EveryBadAnswerFallsBackToTheDefaultsThroughOnDataLoadFailed) {
    struct Case {
        const char* bucket;
        const char* errorPart;  // in the "GameData download failed: " line
        // Only the last case clears this, to send the good file from the server whose certificate
        // is not accepted.
        bool trusted = true;
    };
    const Case cases[] = {
        {"html/", "parse error"},
        {"html404/", "HTTP status 404"},
        {"empty/", "empty body"},
        {"array/", "expected a JSON object"},
        {"wrong-type/", "gravity: expected a number"},
        {"too-large-number/", "gravity: number out of range"},
        {"fraction-for-integer/", "gamesPerAdInGameOverZone: expected an integer"},
        {"over-cap/", "body larger than 1048576 bytes"},
        {"over-cap-chunked/", "body larger than 1048576 bytes"},
        {"redirect-file/", ""},
        {"redirect-http/", ""},
        {"good/", "SSL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bucket) + (c.trusted ? "" : " (untrusted certificate)"));
        harness = std::make_unique<test::SceneHarness>();
        // Restarted for each case, because exactly two lines are expected from each load.
        engine::Log::startCapture();
        spy = {};
        // Written in each round, since the value set by the previous case would otherwise remain.
        engine::Settings::set("caFile", c.trusted ? server().certificate.certFile : std::string());
        game::GameDataManager* m = nullptr;
        if (c.trusted) {
            m = start(c.bucket);
        } else {
            // `start()` builds its address from the trusted server's port, so the same steps are
            // repeated here with the other port.
            engine::Settings::set("bucketUrl",
                                  "https://localhost:" + std::to_string(server().untrustedPort) + "/good/");
            m = game::GameDataManager::instance();
            m->onDataLoadComplete.subscribe<&Spy::onComplete>(&spy);
            m->onDataLoadFailed.subscribe<&Spy::onFailed>(&spy);
            m->loadData();
        }
        runUntilAnEvent();
        EXPECT_EQ(spy.failed, 1);
        EXPECT_EQ(spy.complete, 0);
        ASSERT_NE(m->gameData(), nullptr);
        EXPECT_EQ(*m->gameData(), game::GameData::retrieveDefaultGameData());
        const auto lines = log();
        // Fatal on failure, because both lines are indexed below. The reason comes first, then the
        // fixed message.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("GameData download failed: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.errorPart), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "COULDN'T DOWNLOAD GAME DATA");
    }
}

TEST_F(TuningDownload, AServerSlowerThanTheLimitFailsOnceAndItsLateAnswerChangesNothing) {
    server().hold();
    // The hold is already in place, so the request cannot be answered before the time limit is
    // reached.
    auto* m = start("slow/");
    // Unpaced frames: 2.5 s of game time pass long before the held server answers.
    runUntilAnEvent(false);
    EXPECT_EQ(spy.failed, 1);
    EXPECT_EQ(spy.complete, 0);
    EXPECT_GT(engine::Time::time(), 2.5);
    // The failure must come within two frames of the limit, so between 2.5 and about 2.533 seconds
    // of game time.
    EXPECT_LT(engine::Time::time(), 2.5 + 2.0 / 60.0);
    // A timeout logs only the fixed message, without the line giving a download error.
    EXPECT_EQ(log(), (std::vector<std::string>{"COULDN'T DOWNLOAD GAME DATA"}));
    server().release();
    // Thirty paced frames give the late answer half a second to arrive and be polled. It carries
    // gravity 1234, so applying it would break the comparison with the defaults.
    for (int i = 0; i < 30; ++i)
        frame(true);
    EXPECT_EQ(spy.failed, 1);
    EXPECT_EQ(spy.complete, 0);
    EXPECT_EQ(*m->gameData(), game::GameData::retrieveDefaultGameData());
    EXPECT_EQ(log().size(), 1u);
}

TEST_F(TuningDownload, OfflineTheDefaultsArriveThroughOnDataLoadCompleteBeforeLoadDataReturns) {
    // The `.invalid` ending is reserved and never resolves, so the game counts as offline before
    // the load begins.
    test::watchConnectivity("nonexistent.invalid");
    auto* m = start("good/");
    EXPECT_EQ(spy.complete, 1);
    EXPECT_EQ(spy.failed, 0);
    ASSERT_NE(m->gameData(), nullptr);
    EXPECT_EQ(*m->gameData(), game::GameData::retrieveDefaultGameData());
    // More frames run to show that no second event follows the immediate one.
    for (int i = 0; i < 10; ++i)
        frame(false);
    EXPECT_EQ(spy.complete, 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(TuningDownload, TheEmbeddedBucketServesTheLiveTuningFromAFile) {
    // A relative folder, which has to come out as a file address. The load then takes the same
    // route through the manager as a download.
    engine::Settings::set("bucketUrl", "bucket/");
    const std::string url = game::GameDataManager::url();
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    auto* m = game::GameDataManager::instance();
    m->onDataLoadComplete.subscribe<&Spy::onComplete>(&spy);
    m->onDataLoadFailed.subscribe<&Spy::onFailed>(&spy);
    m->loadData();
    runUntilAnEvent();
    EXPECT_EQ(spy.complete, 1);
    ASSERT_NE(m->gameData(), nullptr);
    // Starts from the defaults and lists just the differences. The whole record is compared, so a
    // change to the shipped tuning file has to be repeated here.
    game::GameData live = game::GameData::retrieveDefaultGameData();
    // The shipped tuning's changes: no interstitial at launch, ads paced for a player.
    live.showAdInTitleMenuZone = false;
    live.gamesBeforeFirstAdInGameOverZone = 3;
    live.videosBeforeFirstAdInVideoLoadZone = 3;
    live.videosPerAdInVideoLoadZone = 3;
    EXPECT_EQ(*m->gameData(), live);
}

// The real program against the server.
TEST(TuningDownloadProgram, AnHtmlPageFromTheBucketLogsTheFailureAndStartsWithTheDefaults) {
    const auto dir = test::makeTempDir("fw-html");
    const std::string config = dir + "/html.json";
    // The program runs as its own process and cannot see this test's settings, so the server's
    // address and certificate reach it through a config file.
    std::ofstream(config) << R"({"bucketUrl": ")" << server().base() << R"(html/", "caFile": ")"
                          << server().certificate.certFile << R"("})";
    auto r = test::runGame({"--headless", "--seconds", "1", "--data-dir", dir + "/data", "--config", config});
    // A failed tuning download must not end the program: it runs its second with the defaults and
    // exits normally.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("GameData download failed: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("COULDN'T DOWNLOAD GAME DATA"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

}  // namespace
