// The real program against a bucket on loopback that misbehaves: late, cut, enormous,
// redirecting to file:// or http, under a certificate for another name, with a thumbnail of
// 20000 x 20000 pixels. The game must keep running, fall back (the default tuning, the video
// channel's loading label or "NO VIDEOS AVAILABLE", tiles without pictures), and write
// nothing outside its data folder: each run has a sandbox for a home, a working folder and a
// temporary folder, and everything new in it must be inside the data folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "reliability/HostileBucket.hpp"
#include "reliability/RunChecks.hpp"
#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::HostileBucket;

// Counts connections to a plain TCP port: a redirect to http must never be followed.
class PlainListener {
public:
    // The port in addr stays zero, so the kernel picks a free one. The socket is already listening
    // when the constructor returns, so routes built afterwards can use `port` at once.
    PlainListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 8);
        // Reads back the port the kernel chose; it arrives in network byte order, hence the ntohs
        // below.
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started last, because the loop uses _fd as soon as it runs.
        _thread = std::thread([this] {
            while (!_stop) {
                pollfd p{_fd, POLLIN, 0};
                // The 20 ms time-out bounds how long the loop can miss _stop, and so how long the
                // destructor waits in join.
                if (::poll(&p, 1, 20) <= 0) continue;
                const int c = ::accept(_fd, nullptr, nullptr);
                if (c >= 0) {
                    ++connections;
                    ::close(c);
                }
            }
        });
    }
    // The order matters: the thread must have ended before _fd is closed, or it could poll a
    // descriptor number that has since been given to something else.
    ~PlainListener() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    int port = 0;
    // Raised by the listener's thread and read by the test's, hence atomic.
    std::atomic<int> connections{0};

private:
    int _fd = -1;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// The reflected CRC-32 that PNG prescribes, one table lookup per byte. The bytes "IEND" give
// 0xAE426082, the value that ends every PNG file.
uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            // Works out the effect of one byte by shifting out its eight bits, lowest first, so
            // the main loop needs no loop over bits.
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; from zero they would leave the sum
    // unchanged.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
// PNG and zlib store their numbers with the high byte first: 20000 is 0x4E20 and becomes 00 00 4E
// 20.
std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// The length counts the data alone, while the checksum covers type and data. An empty IEND is
// therefore still 12 bytes: length, type and checksum, four each.
std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A valid PNG of side x side black pixels, one bit each: all its rows are zero bytes, which
// gzip packs to a few kilobytes; its deflate data becomes the zlib stream of the image.
std::string blackPng(uint32_t side, const fs::path& work) {
    // Each row is one filter byte plus its pixels packed eight to a byte, rounded up. For a side
    // of 20000 that is 20000 * (1 + 2500) = 50,020,000 bytes. The product is taken in 64 bits so
    // that a larger side does not wrap.
    const uint64_t raw = uint64_t{side} * (1 + (side + 7) / 8);
    const fs::path packed = work / "zeros.gz";
    // Reading from a pipe with -n leaves name and time out of the gzip header, which keeps it at
    // the fixed 10 bytes that the cut below relies on.
    const std::string command =
        "head -c " + std::to_string(raw) + " /dev/zero | gzip -n -9 > '" + packed.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    const std::string gz = test::readText(packed);
    // 18 is the 10 bytes of header plus the 8 of trailer (checksum and size); anything shorter
    // would make the length given to substr wrap round.
    if (gz.size() < 18) return {};
    const std::string deflate = gz.substr(10, gz.size() - 18);  // without gzip's header and trailer
    // Adler-32 keeps two sums. The low one starts at 1 and zero bytes never change it; the high
    // one adds the low one per byte, so it ends as the byte count modulo 65521. For 50,020,000
    // bytes that is 27477, giving 0x6B550001.
    const uint32_t adler = static_cast<uint32_t>((raw % 65521) << 16 | 1);  // of zero bytes only
    // zlib wraps the same deflate data in a two-byte header and an Adler-32 instead of gzip's
    // header and CRC, so nothing has to be compressed again.
    const std::string zlib = std::string("\x78\xDA", 2) + deflate + bigEndian(adler);
    // After width and height come bit depth 1 and colour type 0 (greyscale), then compression,
    // filter and interlace, all 0. The explicit length 5 is needed because the string would
    // otherwise end at its first zero byte.
    const std::string header = bigEndian(side) + bigEndian(side) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

// A complete tuning, well over 100 bytes long, so the cases that cut it at 100 always leave an
// unclosed JSON object.
const char* kTuning = R"({"gravity": 1500, "bouncePower": 500, "fallSpeedX": 150, "fallSpeedY": -750,
"obstacleSpeed": 500, "obstacleStartTime": 0.75, "obstacleTime": 1.75, "showAdInTitleMenuZone": false,
"showAdInGameOverZone": true, "showAdInVideoLoadZone": true, "gamesBeforeFirstAdInTitleMenuZone": 1,
"gamesPerAdInTitleMenuZone": 1, "gamesBeforeFirstAdInGameOverZone": 1, "gamesPerAdInGameOverZone": 5,
"videosBeforeFirstAdInVideoLoadZone": 1, "videosPerAdInVideoLoadZone": 1, "showCrossPromotion": false})";

// Building the entry through the JSON library escapes whatever the id holds, slashes and dots
// included. The title depends only on the id's length: "one" and "two" both become "Video 3".
std::string video(const std::string& id, const std::string& thumbnail,
                  const std::string& movie = "videos/none.mp4") {
    return nlohmann::json{{"id", id},
                          {"title", "Video " + std::to_string(id.size())},
                          {"videoURLMP4", movie},
                          {"videoURLMov", movie},
                          {"thumbnailURL", thumbnail}}
        .dump();
}

// Selects which checks the test makes on the final scene dump.
enum class Channel {
    Loading,   // the catalogue failed: the loading label stays and the back button leaves
    NoVideos,  // it arrived unreadable: "NO VIDEOS AVAILABLE" whose OK leaves
    Tiles,     // the carousel, with pictures only where one arrived whole
};

// Built for a single call of a case's routes. The handlers run later, while the program is
// running, so they must own what they need and not refer back to this object.
struct Context {
    HostileBucket& bucket;
    int httpPort;
    std::string marker;  // in names that would land outside the data folder
    fs::path work;
};

// One row of the table. The flag comes last and has a default, so only the case that needs it
// names it. A line listed in `expected` is not thereby allowed; `allowed` is a separate list.
struct Case {
    const char* name;
    std::function<void(const Context&)> routes;
    Channel channel;
    std::vector<std::string> expected;  // log lines (parts) that must appear
    std::vector<std::string> allowed;   // fallback lines that may appear
    bool certificateForAnotherName = false;
};

// The tuning's and the catalogue's failure lines, as the game writes them.
const std::vector<std::string> kFallbacks = {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA",
                                             "LOAD FAILED"};

// For cases where tuning and catalogue misbehave alike; each path gets its own copy of the
// handler.
void both(const Context& c, const HostileBucket::Handler& h) {
    c.bucket.on("/update.txt", h);
    c.bucket.on("/VideoList.json", h);
}

// Both entries together are much longer than 60 bytes, so a cut at 60 falls inside the first one
// and leaves invalid JSON. Neither thumbnail has a route.
std::string catalogue() {
    return "[" + video("one", "thumbnails/one.png") + "," + video("two", "thumbnails/two.png") + "]";
}

// Rows copy kFallbacks while the table is being initialised, so that vector must stay defined
// above it in this file.
const Case kCases[] = {
    {"a server that answers after the run is over",
     [](const Context& c) { both(c, HostileBucket::slow(60s, catalogue())); },
     Channel::Loading,
     {"COULDN'T DOWNLOAD GAME DATA"},
     kFallbacks},
    {"a body cut halfway through its declared length",
     [](const Context& c) {
         // The client can tell that bytes are missing here, so the download itself fails and the
         // channel stays on its loading label.
         c.bucket.on("/update.txt", HostileBucket::cutMidBody(kTuning, 100));
         c.bucket.on("/VideoList.json", HostileBucket::cutMidBody(catalogue(), 60));
     },
     Channel::Loading,
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks},
    {"a body cut halfway with no length, so it looks whole",
     [](const Context& c) {
         // The same cuts as in the case before, but the transfer appears complete: only parsing
         // reveals the damage, so the catalogue counts as arrived and unreadable, and the channel
         // ends in NoVideos.
         c.bucket.on("/update.txt", HostileBucket::cutWithoutLength(kTuning, 100));
         c.bucket.on("/VideoList.json", HostileBucket::cutWithoutLength(catalogue(), 60));
     },
     Channel::NoVideos,
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "Video catalogue unreadable: "},
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "Video catalogue unreadable: "}},
    {"50 MB with its length declared",
     [](const Context& c) { both(c, HostileBucket::huge(50u << 20, false)); },
     Channel::Loading,
     {"body larger than", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks},
    {"50 MB chunked",
     [](const Context& c) { both(c, HostileBucket::huge(50u << 20, true)); },
     Channel::Loading,
     {"body larger than", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks},
    {"a redirect to file:///etc/passwd",
     [](const Context& c) { both(c, HostileBucket::redirect("file:///etc/passwd")); },
     Channel::Loading,
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks},
    {"a redirect to plain http",
     [](const Context& c) {
         // The target is the PlainListener's own port, so following the redirect would raise its
         // connection count, which the test requires to be zero.
         c.bucket.on("/update.txt", HostileBucket::redirect("http://127.0.0.1:" + std::to_string(c.httpPort) +
                                                            "/update.txt"));
         c.bucket.on(
             "/VideoList.json",
             HostileBucket::redirect("http://127.0.0.1:" + std::to_string(c.httpPort) + "/VideoList.json"));
     },
     Channel::Loading,
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks},
    {"a certificate for another name",
     [](const Context& c) {
         // The contents are good on purpose: the certificate's name is the only thing left that
         // can make these downloads fail.
         c.bucket.on("/update.txt", HostileBucket::serve(kTuning));
         c.bucket.on("/VideoList.json", HostileBucket::serve(catalogue()));
     },
     Channel::Loading,
     {"GameData download failed: ", "COULDN'T DOWNLOAD GAME DATA", "LOAD FAILED"},
     kFallbacks,
     true},
    {"thumbnails that are huge, cut, enormous, late, redirected or elsewhere, beside one good one",
     [](const Context& c) {
         const std::string port = std::to_string(c.bucket.port());
         const std::string http = "http://127.0.0.1:" + std::to_string(c.httpPort);
         c.bucket.on("/update.txt", HostileBucket::serve(kTuning));
         // A real picture from the source tree, used whole for the good tile and in halves for the
         // cut ones, so a missing tile picture is due to the delivery and not to the image.
         const std::string good = test::readText(fs::path(FW_SOURCE_DIR) / "bucket/thumbnails/flight.jpg");
         c.bucket.on("/thumbnails/good.jpg", HostileBucket::serve(good, "image/jpeg"));
         // Few bytes on the wire but 20000 pixels a side, beyond the 4096x4096 that the expected
         // log line names.
         c.bucket.on("/thumbnails/huge.png", HostileBucket::serve(blackPng(20000, c.work), "image/png"));
         c.bucket.on("/thumbnails/cut.jpg", HostileBucket::cutMidBody(good, good.size() / 2));
         c.bucket.on("/thumbnails/cut-no-length.jpg", HostileBucket::cutWithoutLength(good, good.size() / 2));
         c.bucket.on("/thumbnails/50mb.png", HostileBucket::huge(50u << 20, false));
         // 60 s outlasts the 9 s run, so this answer cannot arrive in time.
         c.bucket.on("/thumbnails/slow.png", HostileBucket::slow(60s, good));
         c.bucket.on("/thumbnails/to-file.png", HostileBucket::redirect("file:///etc/passwd"));
         c.bucket.on("/thumbnails/to-http.png", HostileBucket::redirect(http + "/x.png"));
         // Cached pictures are named after the video's id ("good" becomes data/Images/good.png),
         // so ids that climb with ../ or start at /tmp/ try to steer the file elsewhere. The
         // marker lets the end of the test find them.
         const std::string escape = "../../../../../../tmp/" + c.marker;
         c.bucket.on(
             "/VideoList.json",
             HostileBucket::serve(
                 "[" + video("good", "thumbnails/good.jpg") + "," + video("huge", "thumbnails/huge.png") +
                 "," + video(escape + "-cut", "thumbnails/cut.jpg") + "," +
                 video("/tmp/" + c.marker + "-whole", "thumbnails/cut-no-length.jpg") + "," +
                 video("50mb", "thumbnails/50mb.png") + "," + video("slow", "thumbnails/slow.png") + "," +
                 video("to-file", "thumbnails/to-file.png") + "," +
                 video("to-http", "thumbnails/to-http.png") + "," + video("file", "file:///etc/passwd") +
                 "," + video("http", http + "/y.png") + "," + video("ftp", "ftp://127.0.0.1/z.png") + "," +
                 video(escape + "-too", "https://localhost:" + port + "/nothing.png") + "]"));
     },
     Channel::Tiles,
     {"Thumbnail not shown: ", "larger than 4096x4096", "Thumbnail not loaded: ", "Thumbnail refused: "},
     {"Thumbnail not shown: ", "Thumbnail not loaded: ", "Thumbnail refused: "}},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside Case; without it
// a failure would print the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HostileNetwork : public ::testing::TestWithParam<Case> {
protected:
    // home, cwd and tmp must still be empty after the run; data belongs to the program and work to
    // the test itself.
    void SetUp() override {
        root = test::makeTempDir("fw-hostile");
        for (const char* d : {"home", "cwd", "tmp", "data", "work"})
            fs::create_directories(root / d);
    }
    // GoogleTest calls this after a failed ASSERT too, so the sandbox goes away either way.
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

// GoogleTest accepts only letters, digits and underscores here and wants unique names. Other
// characters are dropped and capitalise what follows: "50 MB chunked" becomes "50MBChunked". Two
// cases differing only in punctuation would clash.
std::string name(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    bool upper = true;
    for (const char* c = info.param.name; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            n += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return n;
}

// The objects of a dump that are active and whose path contains `part`.
std::vector<nlohmann::json> active(const nlohmann::json& scene, const std::string& part) {
    // An object without "active" or "path" is skipped through the defaults, but the scene itself
    // must have "objects": indexing a const JSON object does not create a missing key.
    std::vector<nlohmann::json> found;
    for (const auto& o : scene["objects"])
        if (o.value("active", false) && o.value("path", "").find(part) != std::string::npos)
            found.push_back(o);
    return found;
}

// Routes and settings are in place before the program starts; everything is then judged from what
// it leaves behind: exit code, output, scene dump and files.
TEST_P(HostileNetwork, TheGameKeepsRunningFallsBackAndWritesOnlyInItsDataFolder) {
    const Case& c = GetParam();
    const fs::path work = root / "work";
    const auto good =
        test::makeTestCertificate(work, "bucket", "DNS:localhost,DNS:bucket.test,IP:127.0.0.1");
    const auto other = test::makeTestCertificate(work, "other", "DNS:other.example");
    HostileBucket bucket(c.certificateForAnotherName ? other : good);
    PlainListener http;
    // The process id keeps leftovers of other runs in the shared /tmp from being taken for this
    // one's.
    const std::string marker = "fw-escape-" + std::to_string(getpid());
    c.routes({bucket, http.port, marker, work});

    const std::string port = std::to_string(bucket.port());
    const fs::path config = work / "settings.json";
    // The temporary stream closes at the end of the statement, so the settings are fully written
    // before the program reads them. caFile names the very certificate the bucket presents, so in
    // the other-name case an unknown issuer is not the reason for refusal.
    std::ofstream(config) << nlohmann::json{{"bucketUrl", "https://bucket.test:" + port + "/"},
                                            {"caFile", (c.certificateForAnotherName ? other : good).certFile},
                                            {"resolveHosts", {"bucket.test:" + port + ":127.0.0.1"}}}
                                 .dump();
    const fs::path input = work / "input.txt";
    // The title is up by 2.5 s at the latest (the tuning's time-out); then the channel
    // (closing the launch interstitial that the default tuning asks for).
    std::ofstream(input) << "3.0 click closeButton\n3.5 click tobbinTVButton\n";
    const fs::path scene = work / "scene.json";
    // Taken after the settings and input are written and before the program starts, so the
    // difference later is the run's doing.
    const test::Files before = test::readFiles(root);

    // HOME, the XDG folders and TMPDIR all point into the sandbox, so a file written to a
    // customary place shows up in the comparison below instead of in the real home.
    const auto run = test::runProgram(
        {"--headless", "--seconds", "9", "--data-dir", (root / "data").string(), "--config", config.string(),
         "--input", input.string(), "--dump-scene", scene.string()},
        {"HOME=" + (root / "home").string(), "XDG_DATA_HOME=" + (root / "home/.local/share").string(),
         "XDG_CONFIG_HOME=" + (root / "home/.config").string(),
         "XDG_CACHE_HOME=" + (root / "home/.cache").string(), "TMPDIR=" + (root / "tmp").string()},
        root / "cwd", 60);
    // Fatal, because output and scene of a run that was stopped would only yield misleading
    // failures further down.
    ASSERT_FALSE(run.timedOut) << "the program did not end";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const auto& line : c.expected)
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // Compared with an empty list so that a failure prints the unexpected lines themselves.
    EXPECT_EQ(test::errorLines(run.out, c.allowed), std::vector<std::string>{}) << run.out;
    EXPECT_EQ(http.connections, 0) << "a redirect to http was followed";

    // It ran to the end, and the channel shows its fallback with a way out.
    const auto dump = test::readScene(scene);
    ASSERT_TRUE(dump.has_value());
    // The dump must date from the end of the 9 seconds asked for, so a run that stopped early does
    // not pass.
    EXPECT_NEAR((*dump)["time"].get<double>(), 9.0, 0.05);
    EXPECT_FALSE(active(*dump, "TobbinTVMenu").empty()) << "the video channel is not on the screen";
    const bool loading = !active(*dump, "LoadingOverlay").empty();
    // The search takes in the overlay's children as well, so the texts are joined and the message
    // is found whichever object carries it.
    const auto okBoxes = active(*dump, "OKMessageOverlay");
    std::string boxText;
    for (const auto& o : okBoxes)
        boxText += o.value("text", "") + " ";
    const auto tiles = active(*dump, "videoList/row/videoItem");
    const auto backButtons = active(*dump, "/backButton");
    switch (c.channel) {
        case Channel::Loading:
            EXPECT_TRUE(loading) << "the loading label is gone";
            // rfind at position 0 is a prefix test: the button must belong to the channel's own
            // menu, not to some other screen with a back button.
            EXPECT_TRUE(std::any_of(backButtons.begin(), backButtons.end(), [](const nlohmann::json& o) {
                return o.value("path", "").rfind("TobbinTVMenu/", 0) == 0;
            })) << "no way back";
            EXPECT_TRUE(tiles.empty());
            break;
        case Channel::NoVideos:
            EXPECT_NE(boxText.find("NO VIDEOS AVAILABLE"), std::string::npos) << boxText;
            EXPECT_FALSE(active(*dump, "OKMessageOverlay/").empty());
            break;
        case Channel::Tiles:
            EXPECT_FALSE(loading);
            EXPECT_FALSE(tiles.empty()) << "no tiles";
            break;
    }
    const auto leavable = test::sceneCanBeLeft(*dump);
    EXPECT_TRUE(leavable) << leavable.error();

    // Nothing new outside the data folder; nothing of /etc/passwd inside it; only pictures
    // that arrived whole in the thumbnail cache.
    const test::Files after = test::readFiles(root);
    for (const auto& [file, bytes] : after) {
        // Paths are relative to the root, so "home/.cache/x" is reported while "data/x" is not.
        // Only names are compared, which is enough because home, cwd and tmp start out empty.
        if (before.count(file) || file.rfind("data/", 0) == 0 || file.rfind("work/", 0) == 0) continue;
        ADD_FAILURE() << "written outside the data folder: " << file;
    }
    std::vector<std::string> cached;
    for (const auto& [file, bytes] : after) {
        if (file.rfind("data/", 0) != 0) continue;
        // The start of root's entry in a Linux passwd file; every file in the data folder is
        // searched, not just the pictures.
        EXPECT_EQ(bytes.find("root:x:0:0"), std::string::npos) << file << " holds /etc/passwd";
        if (file.rfind("data/Images/", 0) == 0) cached.push_back(file);
    }
    // The exact list matters both ways: the good picture must be cached, and none of the cut,
    // oversized, late or redirected ones may be.
    if (c.channel == Channel::Tiles)
        EXPECT_EQ(cached, std::vector<std::string>{"data/Images/good.png"});
    else
        EXPECT_EQ(cached, std::vector<std::string>{});
    // With an error code these calls report trouble through it instead of throwing, and a /tmp
    // that cannot be opened gives an empty loop.
    std::error_code ec;
    for (const fs::path& p : {fs::path("/tmp") / (marker + "-cut"), fs::path("/tmp") / (marker + "-whole"),
                              fs::path("/tmp") / (marker + "-too")})
        EXPECT_FALSE(fs::exists(p, ec) || fs::exists(p.string() + ".png", ec)) << p;
    // Catches the marker under any other name directly in /tmp, such as one with a different
    // extension.
    for (const auto& entry : fs::directory_iterator("/tmp", ec))
        EXPECT_EQ(entry.path().filename().string().find(marker), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Bucket, HostileNetwork, ::testing::ValuesIn(kCases), name);

}  // namespace
