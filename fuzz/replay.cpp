// Runs fuzz targets over their corpus, and over deeply nested documents, without libFuzzer, so
// the ordinary (and the sanitized) test build keeps every seed and every reproducer passing.
//   fw_fuzz_replay TARGET FILE_OR_FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// FuzzTargets.inc, written by the build from its list of targets, holds FW_FUZZ_TARGET(name)
// for each.
extern "C" {
#define FW_FUZZ_TARGET(name) int fw_fuzz_##name(const uint8_t*, size_t);
#include "FuzzTargets.inc"
#undef FW_FUZZ_TARGET
}

namespace {
struct Target {
    std::string_view name;
    int (*run)(const uint8_t*, size_t);
};
const Target kTargets[] = {
#define FW_FUZZ_TARGET(name) {#name, fw_fuzz_##name},
#include "FuzzTargets.inc"
#undef FW_FUZZ_TARGET
};

// Documents nested 200,000 levels deep (400 KB, under the 1 MB text cap), in the places the
// readers look: the fuzzer's inputs stay a few KB and never get deep enough to show a reader
// that recurses per level and overflows the stack.
std::vector<std::string> deepDocuments() {
    constexpr std::size_t kLevels = 200000;
    const std::string deep = std::string(kLevels, '[') + std::string(kLevels, ']');
    std::vector<std::string> docs;
    for (const char* holder : {"", "[{\"id\":", "{\"score\":", "{\"gravity\":", "{\"resolveHosts\":"}) {
        const std::string_view open(holder);
        std::string close;
        for (auto c = open.rbegin(); c != open.rend(); ++c)
            if (*c == '[' || *c == '{') close += *c == '[' ? ']' : '}';
        docs.push_back(std::string(open) + deep + close);
    }
    return docs;
}

int runFile(const Target& t, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fw_fuzz_replay TARGET FILE_OR_FOLDER...\n");
        return 2;
    }
    const Target* target = nullptr;
    for (const auto& t : kTargets)
        if (t.name == argv[1]) target = &t;
    if (!target) {
        std::fprintf(stderr, "unknown fuzz target %s\n", argv[1]);
        return 2;
    }
    int files = 0, failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
                if (!e.is_regular_file()) continue;
                failures += runFile(*target, e.path());
                ++files;
            }
        } else {
            failures += runFile(*target, p);
            ++files;
        }
    }
    const auto docs = deepDocuments();
    for (const auto& doc : docs) target->run(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
    std::printf("%s: %d files and %zu deep documents replayed\n", argv[1], files, docs.size());
    // An empty corpus proves nothing.
    return failures || files == 0 ? 1 : 0;
}
