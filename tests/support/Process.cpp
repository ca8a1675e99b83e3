/*
 * Runs the game's binary as a child process and collects its exit code and output for tests. The
 * output goes through files in a temporary folder, so the child cannot block on a full pipe while
 * the parent waits for it; the files are read after it ends and the folder is then removed.
 */
#include "support/Process.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

namespace {
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string; on failure
    // the result is empty.
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const std::string dir = makeTempDir("fw-run");
    const std::string outPath = dir + "/out", errPath = dir + "/err";
    ProcessResult r;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        // putenv keeps the pointer instead of copying, which is fine here as env lives until execv
        // replaces the process.
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        // The final 0 means do not overwrite, so a driver named in env or inherited from the
        // parent wins.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<char*> argv;
        std::string binary = FW_BINARY;
        argv.push_back(binary.data());
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached when execv fails; _exit skips the exit handlers and stream buffers copied from
        // the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, so an abort (6) reads as 134.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    std::filesystem::remove_all(dir);
    return r;
}

std::string lastJsonLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') last = line;
    return last;
}

}  // namespace test
