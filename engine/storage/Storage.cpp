#include "engine/storage/Storage.hpp"

#include "engine/core/Context.hpp"
#include "engine/core/Identity.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {
struct DataDirRefState {
    std::filesystem::path value;
};
std::filesystem::path& dataDirRef() { return Context::current().get<DataDirRefState>().value; }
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
}  // namespace

std::filesystem::path Storage::defaultDataDir() {
    const std::string& name = Identity::current().dataFolderName;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / name;
    return std::filesystem::current_path() / (name + "-data");
}

void Storage::setDataDir(std::filesystem::path dir) { dataDirRef() = std::move(dir); }

const std::filesystem::path& Storage::dataDir() {
    if (dataDirRef().empty()) dataDirRef() = defaultDataDir();
    return dataDirRef();
}

bool Storage::ensureDir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

bool Storage::exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

std::optional<std::string> Storage::readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

Result<void> Storage::writeFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    // The cause is read before the clean-up calls below can change errno.
    auto failed = [&](const char* what, int cause) {
        return engine::fail(std::string(what) + " " + file.string() + ": " + std::strerror(cause));
    };
    auto fail = [&](const char* what) { return failed(what, errno); };
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!ensureDir(dir)) return fail("cannot make the folder of");
    const auto tmp = dir / (file.filename().string() + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int cause = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed("cannot write", cause);
    }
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
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace engine
