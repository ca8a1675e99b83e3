/*
 * Runs a program as a child process and judges what it left behind: its output, the files in a
 * folder and the scene it dumped. runProgram adds the game binary and dummy SDL drivers, then
 * hands over to runCommand, which forks, waits up to a time limit and returns the exit code with
 * both output streams. The other functions work on such results: one picks fault lines out of the
 * text, two save and restore a folder's contents, and two parse a scene dump and decide whether
 * the player is stuck in it. They share no state, so they can be called in any order.
 */
#include "reliability/RunChecks.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/Process.hpp"

namespace test {
namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// A line with a level counts by its prefix alone, while one without must contain a report word in
// any case. "ERROR: AddressSanitizer" lacks the lowercase prefix, so it is caught by "sanitiz". An
// "info: " line never counts. The expected texts are matched case-sensitively against the original
// line.
std::vector<std::string> errorLines(const std::string& output, const std::vector<std::string>& expected) {
    // The game marks its own failure lines with a level; the sanitizers and the runtime write
    // unprefixed reports to standard error, caught by their words.
    static const char* const kReports[] = {"sanitiz", "leak", "abort", "assert", "runtime error"};
    std::vector<std::string> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '{') continue;  // a scene dump
        const bool levelled = line.starts_with("error: ") || line.starts_with("warning: ");
        const bool unlevelled = !levelled && !line.starts_with("info: ");
        const std::string l = lower(line);
        const bool report = unlevelled && std::any_of(std::begin(kReports), std::end(kReports),
                                                      [&](const char* m) { return l.find(m) != l.npos; });
        if (!levelled && !report) continue;
        const bool allowed = std::any_of(expected.begin(), expected.end(),
                                         [&](const std::string& e) { return line.find(e) != line.npos; });
        if (!allowed) found.push_back(line);
    }
    return found;
}

ProgramRun runCommand(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const fs::path& cwd, double limitSeconds) {
    ProgramRun r;
    const fs::path outDir = makeTempDir("fw-run");
    const std::string outPath = (outDir / "out").string(), errPath = (outDir / "err").string();
    // Everything the child needs is made before fork: only async-signal-safe calls after it.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const auto& e : env) {
        // The name keeps its '=', so setting "A=1" replaces "A=0" but leaves "AB=0" alone. Each
        // entry must contain one: without it the name is empty and matches every variable.
        const std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(environment, [&](const std::string& x) { return x.rfind(name, 0) == 0; });
        environment.push_back(e);
    }
    // These arrays point into the strings of args and environment, so neither may change from here
    // until the exec.
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string dir = cwd.string();
    const pid_t pid = fork();
    if (pid == 0) {
        // Output goes to files, not pipes: the parent reads only after the child has ended, and a
        // full pipe would block the child until the limit.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and stream buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > end) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            // This wait blocks, to reap the killed child and fill in the status decoded below.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by SIGKILL (9) gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readText(outPath);
    r.err = readText(errPath);
    fs::remove_all(outDir);
    return r;
}

ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const fs::path& cwd, double limitSeconds) {
    std::vector<std::string> all{FW_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // The caller's entries come last, and runCommand lets a later one replace an earlier, so a
    // test can still choose another driver.
    std::vector<std::string> environment{"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
    environment.insert(environment.end(), env.begin(), env.end());
    return runCommand(all, environment, cwd, limitSeconds);
}

// A folder that can't be opened gives an empty map, and an error while walking ends the walk with
// the files found so far.
Files readFiles(const fs::path& dir) {
    Files files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) files[fs::relative(it->path(), dir).string()] = readText(it->path());
    }
    return files;
}

void resetFolder(const fs::path& dir, const Files& files) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<nlohmann::json> readScene(const fs::path& file) {
    // With exceptions off, bad JSON comes back as a discarded value, so a missing or half-written
    // dump ends as nullopt.
    auto j = nlohmann::json::parse(readText(file), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects")) return std::nullopt;
    return j;
}

// The scene must have "objects", as readScene ensures. One suitable button settles it at once;
// otherwise the whole list is searched, since the plane and the HUD may be separate objects in
// either order.
engine::Result<void> sceneCanBeLeft(const nlohmann::json& scene) {
    auto has = [](const nlohmann::json& o, const char* component) {
        const auto& c = o.value("components", nlohmann::json::array());
        return std::find(c.begin(), c.end(), component) != c.end();
    };
    bool planeFlying = false, hud = false;
    for (const auto& o : scene["objects"]) {
        if (!o.value("active", false)) continue;
        // An object without a position counts as being at the origin, so on the screen. The
        // half-width is 384, so a button centred at x = 430 still counts and one at 460 does not.
        const auto p = o.value("position", nlohmann::json::array({0, 0, 0}));
        // On the reference screen (768 x 1024 world units around the origin), with a margin.
        const bool onScreen =
            p.size() >= 2 && std::abs(p[0].get<double>()) < 450 && std::abs(p[1].get<double>()) < 560;
        const std::string path = o.value("path", "");
        const bool onlyToggles = path.ends_with("/soundButton") || path.ends_with("/crossPromo") ||
                                 path.ends_with("/moreAppsButton");  // sound, links: the screen stays
        if (has(o, "GUIButton") && onScreen && !onlyToggles) return {};
        if (has(o, "Player")) planeFlying = true;
        if (has(o, "GameHUD")) hud = true;
    }
    if (planeFlying && hud) return {};
    return engine::fail("no active button on the screen and no game running");
}

}  // namespace test
