/*
 * Forks a child, runs a piece of work in it under ptrace and kills it at a chosen point among its
 * changes to one folder. The child stops itself before the work starts, so the parent can set its
 * trace options and then hand over to the loop in run(). That loop sees each system call twice:
 * the entry stop reads the registers and charges the call, and the exit stop finishes what needs
 * the call's outcome. Entry and exit are linked by sets keyed by thread id. The register names tie
 * this code to x86-64 Linux.
 */
#include "reliability/WriteCut.hpp"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <map>
#include <set>

namespace test {
namespace {
namespace fs = std::filesystem;

// Gives an empty string when the link cannot be read, so a descriptor that is not open does not
// pass for a file of the folder.
std::string readLink(const std::string& link) {
    std::error_code ec;
    const auto target = fs::read_symlink(link, ec);
    return ec ? std::string() : target.string();
}

// A NUL-terminated string of the tracee, word by word (paths are short).
std::string readString(pid_t tid, unsigned long long address) {
    // Reading ends after 512 words, 4096 bytes where a long has 8, or at the first word that
    // cannot be read; what was collected so far is then returned.
    std::string out;
    for (int words = 0; words < 512; ++words) {
        // PEEKDATA returns the word itself, and -1 is a valid word, so only errno tells a failure.
        // It must be cleared before each read.
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, tid, address + words * sizeof(long), nullptr);
        if (errno != 0) break;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (std::size_t i = 0; i < sizeof(long); ++i) {
            if (bytes[i] == '\0') return out;
            out += bytes[i];
        }
    }
    return out;
}

// Follows one child that is already stopped under ptrace. An object serves a single run: run()
// moves the events and the problem out at its end.
class Tracer {
public:
    Tracer(pid_t child, fs::path dir, long budget) : _child(child), _dir(std::move(dir)), _budget(budget) {}

    CutRun run() {
        CutRun result;
        result.traced = true;
        // TRACESYSGOOD adds 0x80 to the signal of system call stops, which sets them apart from a
        // real SIGTRAP. EXITKILL takes the child down if the tracing process dies first.
        ptrace(PTRACE_SETOPTIONS, _child, nullptr,
               PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
        ptrace(PTRACE_SYSCALL, _child, nullptr, nullptr);
        for (;;) {
            int status = 0;
            // __WALL includes threads made by clone, which a plain wait leaves out. The -1 matches
            // any child of this process, not just the traced one.
            const pid_t tid = waitpid(-1, &status, __WALL);
            if (tid < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                // Thread ids can be reused, and a new thread must start with its first stop
                // counted as an entry.
                _inCall.erase(tid);
                if (tid == _child) {
                    // A SIGKILL from elsewhere does not count as a cut, hence the check of _cut. A
                    // cut child also gets an exitCode, 128 + 9 = 137.
                    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && _cut;
                    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    break;
                }
                continue;
            }
            if (!WIFSTOPPED(status)) continue;
            const int sig = WSTOPSIG(status);
            int deliver = 0;
            if (sig == (SIGTRAP | 0x80)) {
                // Both stops of a call look alike, so they are told apart by alternation: an
                // unknown thread starts at false, which makes its stops entry, exit, entry and so
                // on.
                const bool entering = !_inCall[tid];
                _inCall[tid] = entering;
                if (entering)
                    onEntry(tid);
                else
                    onExit(tid);
            } else if (sig == SIGTRAP || sig == SIGSTOP) {
                // Clone events and the first stop of a new thread.
            } else {
                // Any other signal was meant for the child; it is held back by the stop and has to
                // be passed on when the thread resumes.
                deliver = sig;
            }
            // Resumes only the thread that reported, until its next call boundary. It comes after
            // onEntry, so changed registers are in place before the kernel runs the call.
            ptrace(PTRACE_SYSCALL, tid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        }
        // Reap what is left of a killed child's threads.
        while (waitpid(-1, nullptr, __WALL | WNOHANG) > 0) {
        }
        result.units = _spent;
        result.events = std::move(_events);
        result.problem = std::move(_problem);
        return result;
    }

private:
    // Compares text only. The slash check keeps a sibling out: with the folder /tmp/a, /tmp/a/f is
    // inside but /tmp/ab is not.
    bool inDir(const std::string& path) const {
        const std::string d = _dir.string();
        return path == d ||
               (path.size() > d.size() && path.compare(0, d.size(), d) == 0 && path[d.size()] == '/');
    }
    std::string fdPath(int fd) const {
        return readLink("/proc/" + std::to_string(_child) + "/fd/" + std::to_string(fd));
    }
    std::string pathAt(pid_t tid, long long dirfd, unsigned long long address) const {
        std::string p = readString(tid, address);
        if (!p.empty() && p[0] == '/') return p;
        const std::string base = dirfd == AT_FDCWD ? readLink("/proc/" + std::to_string(tid) + "/cwd")
                                                   : fdPath(static_cast<int>(dirfd));
        return base + "/" + p;
    }
    // The + 1 skips the slash: with /tmp/x, /tmp/x/save becomes "save". The folder itself keeps
    // its full path, since substr would throw past its end.
    std::string shortName(const std::string& path) const {
        return inDir(path) && path.size() > _dir.string().size() ? path.substr(_dir.string().size() + 1)
                                                                 : path;
    }

    // The signal goes to the whole process, so its other threads die too. _cut stops all further
    // charging and lets run() recognise the death as its own doing.
    void cut() {
        _cut = true;
        kill(_child, SIGKILL);
    }
    // One unit for a call that changes the folder; false when the budget is spent and the call
    // must not run.
    bool spendOne(const std::string& event) {
        if (_cut) return false;
        // With a budget of 2, two calls pass and the third finds _spent at 2 and is cut; a budget
        // of 0 cuts at the first change.
        if (_budget >= 0 && _spent >= _budget) {
            cut();
            return false;
        }
        ++_spent;
        // Recorded on entry, so a call that later fails has still spent its unit and left an
        // event.
        _events.push_back(event);
        return true;
    }

    void onEntry(pid_t tid) {
        if (_cut) return;
        user_regs_struct r{};
        if (ptrace(PTRACE_GETREGS, tid, nullptr, &r) != 0) return;
        // The call number is read from orig_rax because rax is reused for the return value.
        const long long nr = static_cast<long long>(r.orig_rax);
        switch (nr) {
            case SYS_write:
            case SYS_pwrite64: {
                const std::string path = fdPath(static_cast<int>(r.rdi));
                if (!inDir(path)) return;
                const long count = static_cast<long>(r.rdx);
                if (_budget >= 0 && _spent >= _budget) {
                    cut();
                    return;
                }
                long allowed = count;
                // With budget 10, 6 spent and a write of 8, only 4 are allowed and the count
                // register is lowered to 4. A write of exactly 4 fits and runs unchanged; the cut
                // then waits for the next change.
                if (_budget >= 0 && _budget - _spent < count) {
                    allowed = _budget - _spent;
                    r.rdx = static_cast<unsigned long long>(allowed);
                    ptrace(PTRACE_SETREGS, tid, nullptr, &r);
                    // Killing now would lose the shortened write, so the thread is marked and
                    // onExit cuts once the bytes are written.
                    _killAfter.insert(tid);
                }
                _spent += allowed;
                _events.push_back("write " + shortName(path) + " " + std::to_string(allowed));
                return;
            }
            case SYS_writev:
            case SYS_pwritev:
            case SYS_pwritev2:
            case SYS_copy_file_range:
            case SYS_sendfile:
                // Such a call runs unchanged and spends nothing, so a non-empty problem means the
                // units are not the full count. The first one noted is kept.
                if (inDir(fdPath(static_cast<int>(r.rdi))) && _problem.empty())
                    _problem = "unmeasured write call " + std::to_string(nr) + " to " +
                               fdPath(static_cast<int>(r.rdi));
                return;
            case SYS_open:
            case SYS_creat:
            case SYS_openat: {
                const std::string path = nr == SYS_openat ? pathAt(tid, static_cast<long long>(r.rdi), r.rsi)
                                                          : pathAt(tid, AT_FDCWD, r.rdi);
                // creat has no flags argument; these are the ones it implies.
                const long long flags = nr == SYS_creat  ? (O_CREAT | O_WRONLY | O_TRUNC)
                                        : nr == SYS_open ? static_cast<long long>(r.rsi)
                                                         : static_cast<long long>(r.rdx);
                // O_RDONLY sets none of these bits, so an open just for reading is free.
                if (!inDir(path) || !(flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC))) return;
                // The descriptor number exists only after the call, so onExit picks it up through
                // this mark.
                if (spendOne("open " + shortName(path))) _opening.insert(tid);
                return;
            }
            case SYS_close:
                // Only descriptors recorded by onExit cost a unit here. The number is forgotten
                // because a later open for reading may get the same one.
                if (_writtenFds.count(static_cast<int>(r.rdi)) &&
                    spendOne("close " + shortName(fdPath(static_cast<int>(r.rdi)))))
                    _writtenFds.erase(static_cast<int>(r.rdi));
                return;
            case SYS_fsync:
            case SYS_fdatasync:
            case SYS_ftruncate:
            case SYS_fallocate:
            case SYS_sync_file_range: {
                const std::string path = fdPath(static_cast<int>(r.rdi));
                if (inDir(path))
                    spendOne(std::string(nr == SYS_ftruncate ? "truncate " : "sync ") + shortName(path));
                return;
            }
            case SYS_rename:
            case SYS_renameat:
            case SYS_renameat2: {
                const bool at = nr != SYS_rename;
                const std::string from =
                    at ? pathAt(tid, static_cast<long long>(r.rdi), r.rsi) : pathAt(tid, AT_FDCWD, r.rdi);
                // The fourth argument of a system call is in r10, not in rcx as for a normal
                // function call.
                const std::string to =
                    at ? pathAt(tid, static_cast<long long>(r.rdx), r.r10) : pathAt(tid, AT_FDCWD, r.rsi);
                // One end inside the folder is enough, as moving a file in or out changes it too.
                if (inDir(from) || inDir(to)) spendOne("rename " + shortName(from) + " -> " + shortName(to));
                return;
            }
            case SYS_unlink:
            case SYS_rmdir:
            case SYS_mkdir: {
                const std::string path = pathAt(tid, AT_FDCWD, r.rdi);
                if (inDir(path)) spendOne((nr == SYS_mkdir ? "mkdir " : "unlink ") + shortName(path));
                return;
            }
            case SYS_unlinkat:
            case SYS_mkdirat: {
                const std::string path = pathAt(tid, static_cast<long long>(r.rdi), r.rsi);
                if (inDir(path)) spendOne((nr == SYS_mkdirat ? "mkdir " : "unlink ") + shortName(path));
                return;
            }
            case SYS_link:
            case SYS_linkat:
            case SYS_symlink:
            case SYS_symlinkat:
                // Noted wherever the link points, without a look at the paths.
                if (_problem.empty()) _problem = "unmeasured link call " + std::to_string(nr);
                return;
            default:
                return;
        }
    }

    void onExit(pid_t tid) {
        // The shortened write has finished here, and the thread has not yet returned to its own
        // code, so it cannot react to the short count.
        if (_killAfter.erase(tid)) {
            cut();
            return;
        }
        if (_opening.erase(tid)) {
            user_regs_struct r{};
            // A negative rax is an error code: the open failed and there is no descriptor to
            // remember.
            if (ptrace(PTRACE_GETREGS, tid, nullptr, &r) == 0 && static_cast<long long>(r.rax) >= 0)
                _writtenFds.insert(static_cast<int>(r.rax));
        }
    }

    const pid_t _child;
    const fs::path _dir;
    const long _budget;
    long _spent = 0;
    bool _cut = false;
    std::map<pid_t, bool> _inCall;
    std::set<pid_t> _killAfter;
    std::set<pid_t> _opening;
    // One set for all threads, since they share the process's descriptor table.
    std::set<int> _writtenFds;
    std::vector<std::string> _events;
    std::string _problem;
};
}  // namespace

CutRun runWithCut(const fs::path& dir, long budget, const std::function<int()>& work) {
    // The links under /proc show resolved paths, so the folder must be resolved as well for inDir
    // to match. The weak form accepts a folder that does not exist yet.
    const fs::path canonical = fs::weakly_canonical(dir);
    const pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        // Holds the child until the parent has set its options; otherwise the first changes could
        // go uncounted.
        raise(SIGSTOP);
        // _exit skips the exit handlers and the flush of stdio buffers that the fork copied from
        // the parent.
        _exit(work());
    }
    CutRun result;
    if (pid < 0) return result;
    int status = 0;
    // A traced child's stop is reported without WUNTRACED. An exit at this point means that
    // tracing never began.
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;  // not traced: TRACEME refused
    }
    return Tracer(pid, canonical, budget).run();
}

}  // namespace test
