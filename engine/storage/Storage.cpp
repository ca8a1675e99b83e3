/*
 * Reads and writes files with POSIX calls and returns read and write failures as text. Reads go
 * through readFile(), which checks what it has opened and enforces a size limit. Whole-file writes
 * go to a temporary file beside the target that is then renamed over it, while appends and writes
 * to devices go straight to the file. The data folder is kept in the current Context and settled
 * on first use; readFile() asks whether a path lies in it to decide if a link may be followed.
 */
#include "engine/storage/Storage.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Context.hpp"
#include "engine/core/Identity.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {
// Under a file-size limit a write past it should fail like a full disk, not kill the game.
[[maybe_unused]] const bool kFileSizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

struct DataDirRefState {
    std::filesystem::path value;
};
std::filesystem::path& dataDirRef() { return Context::current().get<DataDirRefState>().value; }
// One write() may take only part of the bytes, so it goes on with the rest, and a call interrupted
// by a signal is repeated. On failure errno is left for the caller, who must save it before
// closing the file.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
// Works on the text of the path only and resolves no links. If the working directory cannot be
// had, the path is normalized as given.
std::filesystem::path absoluteNormal(const std::filesystem::path& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}
// A name nobody else picks: the process, a counter shared by every thread, the clock.
std::filesystem::path uniqueTemporary(const std::filesystem::path& dir, const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    const auto n = counter.fetch_add(1);
    const auto stamp = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    // For "save.json" this gives a name like "save.json.tmp-4120-0-1a2b3c". The clock part is cut
    // to 24 bits, at most six hex digits, so the suffix fits the buffer.
    std::snprintf(suffix, sizeof suffix, ".tmp-%d-%u-%lx", static_cast<int>(::getpid()), n, stamp & 0xffffff);
    return dir / (file.filename().string() + suffix);
}
}  // namespace

// A variable that is set but empty counts as not set, so the next choice is tried.
std::filesystem::path Storage::defaultDataDir() {
    const std::string& name = Identity::current().dataFolderName;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / name;
    return std::filesystem::current_path() / (name + "-data");
}

void Storage::setDataDir(std::filesystem::path dir) { dataDirRef() = std::move(dir); }

// An empty path means that no folder was chosen yet. Setting an empty one therefore brings the
// default back at the next call.
const std::filesystem::path& Storage::dataDir() {
    if (dataDirRef().empty()) dataDirRef() = defaultDataDir();
    return dataDirRef();
}

// Compares name by name, not as text: "/data/game2/x" is not inside "/data/game", though its text
// begins the same. The folder itself counts as inside. The loop stops at an empty last name, which
// is what a trailing slash leaves.
bool Storage::inDataDir(const std::filesystem::path& file) {
    const auto dir = absoluteNormal(dataDir());
    const auto f = absoluteNormal(file);
    auto d = dir.begin();
    auto p = f.begin();
    for (; d != dir.end() && !d->empty(); ++d, ++p)
        if (p == f.end() || *p != *d) return false;
    return true;
}

bool Storage::ensureDir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    // Asks for the outcome instead of trusting the call above, so a folder that someone else made
    // in the meantime counts as success.
    return std::filesystem::is_directory(dir, ec);
}

bool Storage::exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

Result<std::string> Storage::readFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (inDataDir(file) ? O_NOFOLLOW : 0);
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        // A fixed text, which readIfPresent() compares with to tell a missing file from a refused
        // one.
        if (errno == ENOENT) return fail(std::string(kMissing));
        if (errno == ELOOP) return fail("a link, not a file of the data folder");
        return fail(std::strerror(errno));
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so what is tested is the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file that grows while it is read is still cut at the limit.
    while (true) {
        // The buffer starts at the reported size and may grow to one byte over the limit; that
        // byte tells a full file from one too large. With a limit of 100, a file of 100 bytes gets
        // room for 101, reads 0 more and passes, while one that has grown fills all 101 and is
        // refused below.
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
    bytes.resize(got);
    return bytes;
}

// A missing file is an ordinary case and stays silent; any other failure is logged. The caller
// gets an empty optional for both.
std::optional<std::string> Storage::readIfPresent(const std::filesystem::path& file, std::size_t maxBytes) {
    auto bytes = readFile(file, maxBytes);
    if (!bytes && bytes.error() != kMissing)
        Log::warning("File refused: " + file.string() + ": " + bytes.error());
    return std::move(bytes).take();
}

// The target changes only in the final rename, so a reader finds either the old content or the
// new, never a part. A failure before that leaves the old file as it was and removes the temporary
// one.
Result<void> Storage::writeFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                                      Durability durability) {
    // The cause is read before the clean-up calls below can change errno.
    auto failed = [&](const char* what, int cause) {
        return engine::fail(std::string(what) + " " + file.string() + ": " + std::strerror(cause));
    };
    auto fail = [&](const char* what) { return failed(what, errno); };
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!ensureDir(dir)) return fail("cannot make the folder of");
    std::filesystem::path tmp;
    int fd = -1;
    // Another name is tried only when the one chosen is already taken; any other error would come
    // back the same and ends the loop.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        tmp = uniqueTemporary(dir, file);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("cannot create");
    const bool flush = durability == Durability::Flushed;
    // Flushed before the rename, so that after a power cut the name does not lead to content that
    // never reached the disk.
    if (!writeAll(fd, bytes) || (flush && ::fsync(fd) != 0)) {
        const int cause = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed("cannot write", cause);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0) {
        const int cause = errno;
        ::unlink(tmp.c_str());
        return failed("cannot close", cause);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int cause = errno;
        ::unlink(tmp.c_str());
        return failed("cannot replace", cause);
    }
    if (!flush) return {};
    // The rename is a change to the folder, so the folder is flushed too to make the new entry
    // last.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

// Writes in place with O_APPEND, which puts each write at the current end of the file. There is no
// temporary file here, so a failure halfway can leave part of the bytes behind.
Result<void> Storage::appendFile(const std::filesystem::path& file, std::string_view bytes) {
    auto failed = [&](const std::string& what) { return engine::fail(what + " " + file.string()); };
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!ensureDir(dir)) return failed("cannot make the folder of");
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return failed(errno == ELOOP ? "refused a link at" : std::string("cannot open (") + std::strerror(errno) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("refused what is not a regular file at");
    }
    const bool ok = writeAll(fd, bytes);
    const int e = errno;
    ::close(fd);
    if (!ok) return failed(std::string("cannot write (") + std::strerror(e) + ")");
    return {};
}

// Picks the way to write by what stands at the path: nothing or a regular file is written
// atomically, a folder is refused, and a device such as /dev/null is opened and written directly,
// since a rename would put a regular file in its place.
Result<void> Storage::writeOutputFile(const std::filesystem::path& file, std::string_view bytes) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return writeFileAtomic(file, bytes);
    struct stat target {};
    const bool resolves = ::stat(file.c_str(), &target) == 0;
    if (S_ISLNK(st.st_mode) && (!resolves || S_ISREG(target.st_mode))) {
        // Through the link to the file it names (a dangling link names the file to make).
        std::error_code ec;
        const auto real = std::filesystem::weakly_canonical(file, ec);
        if (ec) return engine::fail("cannot follow " + file.string() + ": " + ec.message());
        return writeFileAtomic(real, bytes);
    }
    if (resolves && S_ISDIR(target.st_mode)) return engine::fail(file.string() + " is a folder");
    // A device or a FIFO: written in place. Opened without blocking so a FIFO nobody reads
    // fails at once instead of waiting for good.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return engine::fail("cannot open " + file.string() + ": " + std::strerror(errno));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode is restored before this call: writeAll() takes EAGAIN for a failure, so a full
    // pipe would otherwise end the write early.
    const bool ok = writeAll(fd, bytes);
    const int e = errno;
    ::close(fd);
    if (!ok) return engine::fail("cannot write " + file.string() + ": " + std::strerror(e));
    return {};
}

}  // namespace engine
