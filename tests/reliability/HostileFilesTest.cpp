// The real program against hostile local files: links and special files in its data folder,
// and command-line files that are FIFOs, devices, folders or far too big. Nothing may hang,
// nothing outside the data folder may be read into it or written, and a file named on the
// command line that cannot be used ends the program with one line and exit code 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "reliability/RunChecks.hpp"

namespace {
namespace fs = std::filesystem;

// Everything a FIFO receives until stop(), read without ever blocking the test.
class FifoReader {
public:
    // Opening the read end with O_NONBLOCK returns at once although nobody writes yet. It is open
    // when the constructor returns, so a program started afterwards finds a reader.
    explicit FifoReader(const fs::path& fifo) {
        _fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        _thread = std::thread([this] {
            char buffer[65536];
            while (true) {
                // The flag is read before draining, so one more full drain follows the moment
                // stop() is seen, and bytes written before stop() are not lost.
                const bool last = _stop;
                pollfd p{_fd, POLLIN, 0};
                ::poll(&p, 1, 20);
                ssize_t n;
                // read gives 0 when no writer is connected and -1 when the FIFO is empty for now.
                // Both end only this inner loop, so several writers in turn are collected into one
                // string.
                while ((n = ::read(_fd, buffer, sizeof buffer)) > 0)
                    _bytes.append(buffer, static_cast<std::size_t>(n));
                if (last) break;
            }
        });
    }
    // Joining before `_bytes` is returned makes a lock unnecessary. It may be called only once, as
    // a second join would throw; the destructor asks joinable() for that reason.
    std::string stop() {
        _stop = true;
        _thread.join();
        ::close(_fd);
        return _bytes;
    }
    ~FifoReader() {
        if (_thread.joinable()) stop();
    }

private:
    int _fd = -1;
    std::atomic<bool> _stop{false};
    std::string _bytes;
    std::thread _thread;
};

class HostileFiles : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run side by side in separate folders.
    // Clearing the folder first removes what a former process with the same id may have left.
    void SetUp() override {
        root = fs::temp_directory_path() / ("fw-hostile-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* d : {"data", "outside", "work"})
            fs::create_directories(root / d);
    }
    void TearDown() override { fs::remove_all(root); }

    test::ProgramRun run(std::vector<std::string> args, double seconds = 2) {
        std::vector<std::string> all = {"--headless", "--fast", "--data-dir", (root / "data").string()};
        // Zero or less leaves the option out, for a caller that ends the run in another way, such
        // as with --frames.
        if (seconds > 0) all.insert(all.end(), {"--seconds", std::to_string(seconds)});
        all.insert(all.end(), args.begin(), args.end());
        return test::runProgram(all, {}, root / "work", 60);
    }
    // The regular files of the data folder (links not followed) with their bytes.
    std::map<std::string, std::string> dataFiles() const {
        std::map<std::string, std::string> files;
        // The iterator does not enter linked folders by default, but is_regular_file() follows a
        // link to its target, hence the separate is_symlink() test.
        for (const auto& e : fs::recursive_directory_iterator(root / "data"))
            if (e.is_regular_file() && !e.is_symlink()) files[e.path().filename().string()] = test::readText(e.path());
        return files;
    }
    fs::path root;
};

// The words "the outside file" are what the data folder is searched for later, so any copy of this
// text shows up under whatever file name it has.
const std::string kSecret = "root:x:0:0:the outside file:/root:/bin/bash\n";
}  // namespace

TEST_F(HostileFiles, LinksInTheDataFolderAreNeitherWrittenThroughNorReadIn) {
    const fs::path data = root / "data";
    std::ofstream(root / "outside/secret") << kSecret;
    for (const char* name : {"victim-tmp", "victim-log", "victim-bak"})
        std::ofstream(root / "outside" / name) << "untouched\n";
    fs::create_symlink(root / "outside/secret", data / "gamesave.json");
    // The names the old writers used for their temporary files, and the appended log.
    fs::create_symlink(root / "outside/victim-tmp", data / "gamesave.json.tmp");
    // A log that is appended to would add its lines to the link's target, and the comparison with
    // "untouched" would show it.
    fs::create_symlink(root / "outside/victim-log", data / "analytics.jsonl");
    fs::create_symlink(root / "outside/victim-bak", data / "gamesave.json.bak");

    const auto r = run({});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"victim-tmp", "victim-log", "victim-bak"})
        EXPECT_EQ(test::readText(root / "outside" / name), "untouched\n") << name;
    EXPECT_EQ(test::readText(root / "outside/secret"), kSecret);
    for (const auto& [name, bytes] : dataFiles())
        EXPECT_EQ(bytes.find("the outside file"), std::string::npos) << name << " holds the outside file";
    // The game carried on with a record of its own, in a file of its own.
    EXPECT_FALSE(fs::is_symlink(data / "gamesave.json"));
    // is_regular_file follows links and would also accept a link to a regular file, so it proves a
    // file of its own only together with the check above.
    EXPECT_TRUE(fs::is_regular_file(data / "gamesave.json"));
    EXPECT_NE(r.out.find("Save file "), std::string::npos) << r.out;
}

TEST_F(HostileFiles, FifosAndDevicesInTheDataFolderAreRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // Two ways to wait forever: opening a FIFO for reading blocks until a writer comes, while
    // /dev/zero opens at once but never reaches an end.
    const Case cases[] = {
        {"a FIFO for the save file", [](const fs::path& d) { ::mkfifo((d / "gamesave.json").c_str(), 0644); }},
        {"a link to /dev/zero for the save file",
         [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "gamesave.json"); }},
        {"a FIFO for the analytics log", [](const fs::path& d) { ::mkfifo((d / "analytics.jsonl").c_str(), 0644); }},
        {"a FIFO for the game service's file",
         [](const fs::path& d) { ::mkfifo((d / "gameservice.json").c_str(), 0644); }},
        {"a FIFO for the store's file", [](const fs::path& d) { ::mkfifo((d / "store.json").c_str(), 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made anew for each case, because the previous run leaves its own files
        // there. mkfifo on a name that exists would fail without a word and the case would test
        // nothing.
        fs::remove_all(root / "data");
        fs::create_directories(root / "data");
        c.make(root / "data");
        const auto r = run({});
        ASSERT_FALSE(r.timedOut) << "the program hung";
        // Unlike a bad file on the command line, a bad one in the data folder does not end the
        // program.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("GAME START"), std::string::npos);
    }
}

TEST_F(HostileFiles, CommandLineFilesThatCannotWorkEndTheProgramWithOneLine) {
    const fs::path work = root / "work";
    ::mkfifo((work / "fifo").c_str(), 0644);
    fs::create_directories(work / "folder");
    // 2097152 bytes in a single line without an end, so size is tested apart from the number of
    // lines.
    std::ofstream(work / "big.txt") << std::string(2u << 20, '#');
    {
        // One million lines of 16 bytes make 16000000 bytes. The inner block closes the stream, so
        // everything is on disk before the program starts.
        std::ofstream million(work / "million.txt");
        for (int i = 0; i < 1000000; ++i) million << "0 click nothing\n";
    }
    // The steps cover both ends of the range: 4.9e-324 is the smallest positive double, and 0.5 is
    // refused as well. nan compares false with every bound, so a plain "below or above" test would
    // let it through.
    const std::vector<std::vector<std::string>> cases = {
        {"--config", (work / "fifo").string()},   {"--config", "/dev/zero"},
        {"--config", (work / "folder").string()}, {"--input", (work / "fifo").string()},
        {"--input", "/dev/zero"},                 {"--input", (work / "folder").string()},
        {"--input", (work / "big.txt").string()}, {"--input", (work / "million.txt").string()},
        {"--dt", "1e-9"},                         {"--dt", "4.9e-324"},
        {"--dt", "0.5"},                          {"--dt", "nan"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto r = run(args);
        ASSERT_FALSE(r.timedOut) << "the program hung";
        EXPECT_EQ(r.exitCode, 2);
        // Counts line ends, so a message that lacks its final newline fails just as two lines do.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(HostileFiles, ManyScriptEventsAtOneMomentRunAFewPerFrame) {
    const fs::path script = root / "work/clicks.txt";
    {
        std::ofstream out(script);
        // All events are due at time 0, so the first frame finds the 60000 of them waiting.
        for (int i = 0; i < 60000; ++i) out << "0 click nothing\n";
    }
    const auto r = run({"--input", script.string(), "--frames", "30"}, 0);
    ASSERT_FALSE(r.timedOut) << "the program hung";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    long clicks = 0;
    // Each click on the missing object leaves one such message, so the matches count the events
    // that ran. ++at steps past the start of a match to find the next one.
    for (std::size_t at = 0; (at = r.out.find("no active object \"nothing\"", at)) != std::string::npos; ++at)
        ++clicks;
    EXPECT_GT(clicks, 0);
    // 30 frames of 64 events allow 1920 of the 60000; the check above makes sure that some ran at
    // all.
    EXPECT_LE(clicks, 30 * 64);
}

TEST_F(HostileFiles, OutputFilesThatAreNotRegularAreWrittenInPlaceAndLinksThrough) {
    const fs::path work = root / "work";
    std::ofstream(work / "target.json") << "old\n";
    fs::create_symlink(work / "target.json", work / "link.json");
    fs::create_symlink("/dev/null", work / "to-null");
    ::mkfifo((work / "fifo").c_str(), 0644);
    fs::create_symlink(work / "fifo", work / "to-fifo");
    std::ofstream(work / "shot-target.png") << "old\n";
    fs::create_symlink(work / "shot-target.png", work / "shot-link.png");

    const auto linked = run({"--dump-scene", (work / "link.json").string(), "--screenshot",
                             (work / "shot-link.png").string()},
                            0.5);
    ASSERT_FALSE(linked.timedOut);
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    // Replacing the output by renaming a temporary file over it would turn the link into a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(work / "link.json"));
    // With exceptions off, parse returns a discarded value on bad input. The former content "old"
    // is no JSON, so success means that new content came through the link.
    EXPECT_FALSE(nlohmann::json::parse(test::readText(work / "target.json"), nullptr, false).is_discarded());
    EXPECT_TRUE(fs::is_symlink(work / "shot-link.png"));
    EXPECT_EQ(test::readText(work / "shot-target.png").substr(0, 4), "\x89PNG");

    const auto toNull = run({"--dump-scene", (work / "to-null").string()}, 0.5);
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
    EXPECT_TRUE(fs::is_symlink(work / "to-null"));

    for (const char* name : {"fifo", "to-fifo"}) {
        SCOPED_TRACE(name);
        // Both names lead to the same FIFO, so the reader opens it directly each time. It has to
        // exist before the run, or the program would find nobody reading.
        FifoReader reader(work / "fifo");
        // The dump and the screenshot go to one FIFO, so the collected bytes must hold the start
        // of both.
        const auto r = run({"--dump-scene", (work / name).string(), "--screenshot", (work / name).string()}, 0.5);
        const std::string got = reader.stop();
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // symlink_status looks at the entry itself, so a regular file put in the FIFO's place
        // would be noticed.
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(work / "fifo")));
        EXPECT_NE(got.find("{\"frame\":"), std::string::npos);
        EXPECT_NE(got.find("\x89PNG"), std::string::npos);
    }
}
