#include "reliability/RunChecks.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace test {
namespace fs = std::filesystem;

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::vector<std::string> errorLines(const std::string& output, const std::vector<std::string>& expected) {
    // Words of the game's own failure lines ("Template error", "GameSave write failed", "cannot
    // save", "is unusable", "missing sprite", "message dropped") and of the sanitizers' reports.
    static const char* const kMarks[] = {"error",   "fail",     "cannot",  "unusable",  "missing ",
                                         "dropped", "kept it",  "sanitiz", "leak",      "abort",
                                         "assert",  "couldn't", "refused", "not shown", "not loaded"};
    std::vector<std::string> found;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '{') continue;  // a scene dump
        const std::string l = lower(line);
        const bool marked = std::any_of(std::begin(kMarks), std::end(kMarks),
                                        [&](const char* m) { return l.find(m) != l.npos; });
        if (!marked) continue;
        const bool allowed = std::any_of(expected.begin(), expected.end(),
                                         [&](const std::string& e) { return line.find(e) != line.npos; });
        if (!allowed) found.push_back(line);
    }
    return found;
}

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

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<nlohmann::json> readScene(const fs::path& file) {
    auto j = nlohmann::json::parse(readText(file), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects")) return std::nullopt;
    return j;
}

bool sceneCanBeLeft(const nlohmann::json& scene, std::string* why) {
    auto has = [](const nlohmann::json& o, const char* component) {
        const auto& c = o.value("components", nlohmann::json::array());
        return std::find(c.begin(), c.end(), component) != c.end();
    };
    bool planeFlying = false, hud = false;
    for (const auto& o : scene["objects"]) {
        if (!o.value("active", false)) continue;
        const auto p = o.value("position", nlohmann::json::array({0, 0, 0}));
        // On the reference screen (768 x 1024 world units around the origin), with a margin.
        const bool onScreen =
            p.size() >= 2 && std::abs(p[0].get<double>()) < 450 && std::abs(p[1].get<double>()) < 560;
        if (has(o, "GUIButton") && onScreen) return true;
        if (has(o, "Player")) planeFlying = true;
        if (has(o, "GameHUD")) hud = true;
    }
    if (planeFlying && hud) return true;
    if (why) *why = "no active button on the screen and no game running";
    return false;
}

}  // namespace test
