#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test {

// What a child process did to one folder before it was cut (or finished).
struct CutRun {
    bool traced = false;              // false: ptrace is not permitted here, nothing ran
    bool killed = false;              // the cut came before the work ended
    int exitCode = -1;                // of a child that was not killed
    long units = 0;                   // units spent
    std::vector<std::string> events;  // "write gamesave.json.tmp 196", "rename a -> b", ...
    std::string problem;              // a call the cutter cannot measure (writev to the folder, say)
};

// Runs `work` in a forked child traced with ptrace and kills it with SIGKILL once it has
// spent `budget` units of changes to files under `dir`: every byte written is one unit, every
// other call that changes the folder (an open for writing, fsync, close of a file opened for
// writing, rename, unlink, mkdir, truncate) is one unit spent before the call runs. A write
// that crosses the budget is shortened to it and the child dies right after that write.
// A negative budget never cuts: the run then tells how many units the whole work spends, so
// budgets 0 .. units-1 are every distinct point at which the work can be cut.
// Threads the child starts are traced too. The child leaves with _exit(work's return value).
CutRun runWithCut(const std::filesystem::path& dir, long budget, const std::function<int()>& work);

}  // namespace test
