// Runs fuzz targets over their corpus without libFuzzer, so the ordinary (and the sanitized)
// test build keeps every seed and every reproducer of a fixed crash passing.
//   fw_fuzz_replay TARGET FILE_OR_FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
int fw_fuzz_save(const uint8_t*, size_t);
int fw_fuzz_tuning(const uint8_t*, size_t);
int fw_fuzz_catalogue(const uint8_t*, size_t);
int fw_fuzz_settings(const uint8_t*, size_t);
int fw_fuzz_input_script(const uint8_t*, size_t);
}

namespace {
struct Target {
    std::string_view name;
    int (*run)(const uint8_t*, size_t);
};
const Target kTargets[] = {{"save", fw_fuzz_save},
                           {"tuning", fw_fuzz_tuning},
                           {"catalogue", fw_fuzz_catalogue},
                           {"settings", fw_fuzz_settings},
                           {"input_script", fw_fuzz_input_script}};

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
    int inputs = 0, failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) failures += runFile(*target, e.path()), ++inputs;
        } else {
            failures += runFile(*target, p), ++inputs;
        }
    }
    std::printf("%s: %d inputs replayed\n", argv[1], inputs);
    // An empty corpus proves nothing.
    return failures || inputs == 0 ? 1 : 0;
}
