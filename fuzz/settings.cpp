// The settings reader: a --config file merged onto the shipped defaults, both in memory and
// through a --config file, which must agree.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/core/Context.hpp"
#include "fuzz/FuzzCheck.hpp"

#ifndef FW_SOURCE_DIR
#error "FW_SOURCE_DIR names the checkout holding config/settings.json"
#endif

namespace {
const std::filesystem::path kDefaults = std::filesystem::path(FW_SOURCE_DIR) / "config/settings.json";

const engine::Settings::Json& defaults() {
    static const auto j = engine::Settings::Json::parse(*engine::Storage::readFile(kDefaults));
    return j;
}
// The --config file lives in memory: a file system write per input would cost more than the
// parse being fuzzed.
int scratchFd() {
    static const int fd = memfd_create("fw-fuzz-settings", 0);
    FUZZ_CHECK(fd >= 0);
    return fd;
}
const std::filesystem::path& scratch() {
    static const std::filesystem::path p = "/proc/self/fd/" + std::to_string(scratchFd());
    return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Context context;  // each input starts from a fresh program state
    using engine::Settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Settings::reset(defaults());
    const auto parsed = Settings::Json::parse(text, nullptr, false);
    const auto applied = parsed.is_discarded() ? engine::fail("not JSON") : Settings::apply(parsed, "fuzz");
    const bool inMemory = applied.ok();
    const auto merged = Settings::all();
    if (inMemory) {
        // Every key keeps its default's type, so the typed getters stay valid.
        FUZZ_CHECK(merged.size() == defaults().size());
        for (const auto& [key, value] : merged.items()) {
            const auto& d = defaults()[key];
            FUZZ_CHECK(d.is_null() || (d.is_string() && value.is_null()) ||
                       (d.is_number() && value.is_number()) || d.type() == value.type());
            (void)Settings::string(key);
            (void)Settings::boolean(key);
            (void)Settings::number(key);
        }
    } else {
        FUZZ_CHECK(!applied.error().empty());
    }

    FUZZ_CHECK(ftruncate(scratchFd(), 0) == 0);
    FUZZ_CHECK(pwrite(scratchFd(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()));
    const auto fromFile = Settings::load(kDefaults, scratch());
    FUZZ_CHECK(fromFile.ok() == inMemory);
    FUZZ_CHECK(fromFile ? Settings::all() == merged : !fromFile.error().empty());
    return 0;
}
