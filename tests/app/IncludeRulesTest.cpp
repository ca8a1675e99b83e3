// The layers' include rules, read from every source of the tree: the build enforces them for
// quoted project headers (each layer's headers reach only the targets that link it), and this
// test also covers library headers, which any target could otherwise reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one top-level source folder may include. The flag concerns only headers in angle brackets;
// quoted ones are always held to mayInclude.
struct Rule {
    std::string layer;
    std::set<std::string> mayInclude;  // project folders
    bool anyLibrary;                   // platform and app talk to SDL, curl, FFmpeg
};

// A layer must list itself to include its own headers. A folder without an entry here is not
// scanned at all, so a new layer needs a row.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> r{
        {"engine", {"engine"}, false},
        {"game", {"engine", "game"}, false},
        {"services", {"engine", "game", "services"}, false},
        {"platform", {"engine", "platform"}, true},
        {"app", {"engine", "game", "services", "platform", "app"}, true},
    };
    return r;
}

// The standard library, POSIX, and nlohmann-json: what every layer may use.
bool isSystemHeader(const std::string& h) {
    static const std::regex cxx("^[a-z_]+$");  // <vector>, <cstdio>, <coroutine>...
    static const std::set<std::string> posix{
        "unistd.h",    "fcntl.h",    "netdb.h",     "poll.h",       "sys/socket.h", "sys/stat.h",
        "sys/types.h", "sys/file.h", "arpa/inet.h", "netinet/in.h", "netinet/ip.h", "netinet/ip_icmp.h",
        "dirent.h",    "errno.h",    "time.h",      "pthread.h"};
    return std::regex_match(h, cxx) || posix.count(h) || h.rfind("nlohmann/", 0) == 0 ||
           h.rfind("experimental/", 0) == 0;
}

struct Include {
    std::string header;
    bool quoted;
};

std::vector<Include> includesOf(const fs::path& file) {
    // Group 1 is the opening mark, which tells quoted from angle brackets, and group 2 is the path
    // between the marks. The anchor at the start skips an include behind //, but the file is read
    // line by line, so one inside a block comment still counts.
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) out.push_back({m[2].str(), m[1].str() == "\""});
    }
    return out;
}

// Every broken rule under root, as "file: header".
std::vector<std::string> brokenRules(const fs::path& root) {
    std::vector<std::string> broken;
    for (const Rule& rule : rules()) {
        const fs::path dir = root / rule.layer;
        // Skipping absent layers lets the test below use a tree that has only two of them.
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".hpp") continue;
            // Relative to root and with forward slashes on every platform, as the exception for
            // jni.h and the expected strings compare it literally.
            const std::string name = fs::relative(entry.path(), root).generic_string();
            for (const Include& inc : includesOf(entry.path())) {
                if (inc.quoted) {
                    const auto slash = inc.header.find('/');
                    // A quoted header without a slash gets an empty folder name, which no rule
                    // lists. So "Log.hpp" is reported even from a file beside it: project headers
                    // are written with their full path from the root.
                    const std::string folder = slash == std::string::npos ? "" : inc.header.substr(0, slash);
                    if (!rule.mayInclude.count(folder)) broken.push_back(name + ": \"" + inc.header + "\"");
                } else if (!rule.anyLibrary && !isSystemHeader(inc.header)) {
                    // The Android display metrics read JNI, on Android only.
                    if (inc.header == "jni.h" && name == "game/util/DisplayMetricsAndroid.cpp") continue;
                    broken.push_back(name + ": <" + inc.header + ">");
                }
            }
        }
    }
    return broken;
}

// The folders of one layer that include each other in a circle, each circle as its folders in
// name order ("social ui"). Found as the strongly connected parts of the folder graph.
std::vector<std::string> folderCircles(const fs::path& root, const std::string& layer) {
    std::map<std::string, std::set<std::string>> edges;
    const fs::path dir = root / layer;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        const auto rel = fs::relative(entry.path(), dir);
        if (std::distance(rel.begin(), rel.end()) < 2) continue;
        const std::string from = rel.begin()->string();
        edges[from];
        for (const Include& inc : includesOf(entry.path())) {
            if (!inc.quoted || inc.header.rfind(layer + "/", 0) != 0) continue;
            const std::string rest = inc.header.substr(layer.size() + 1);
            const auto slash = rest.find('/');
            if (slash == std::string::npos) continue;
            const std::string to = rest.substr(0, slash);
            if (to != from) edges[from].insert(to);
        }
    }
    // Tarjan's algorithm; the graph is a dozen folders.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::string> circles;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::set<std::string> part;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            part.insert(w);
        } while (w != v);
        if (part.size() < 2) return;
        std::string names;
        for (const std::string& n : part)
            names += (names.empty() ? "" : " ") + n;
        circles.push_back(names);
    };
    for (const auto& [v, out] : edges)
        if (!index.count(v)) visit(v);
    std::sort(circles.begin(), circles.end());
    return circles;
}

}  // namespace

// The game's folders build on each other in one direction (controller over the screens, the
// screens over the flight and the services' facades), so a change to one never drags in all.
TEST(IncludeRules, TheGameFoldersIncludeEachOtherInNoCircle) {
    for (const std::string layer : {"game", "services", "platform"}) {
        const auto circles = folderCircles(FW_SOURCE_DIR, layer);
        std::string list;
        for (const auto& c : circles)
            list += "\n  " + c;
        EXPECT_TRUE(circles.empty()) << layer << " folders in a circle:" << list;
    }
}

TEST(IncludeRules, AFolderCircleIsCaught) {
    const fs::path root = fs::temp_directory_path() / ("fw-include-circle-" + std::to_string(::getpid()));
    for (const char* d : {"game/ui", "game/social", "game/flight", "game/util"})
        fs::create_directories(root / d);
    std::ofstream(root / "game/ui/Menu.cpp")
        << "#include \"game/social/Social.hpp\"\n#include \"game/util/U.hpp\"\n";
    std::ofstream(root / "game/social/Social.cpp") << "#include \"game/flight/F.hpp\"\n";
    std::ofstream(root / "game/flight/F.cpp")
        << "#include \"game/ui/Menu.hpp\"\n#include \"game/util/U.hpp\"\n";
    std::ofstream(root / "game/util/U.cpp") << "#include \"engine/core/Log.hpp\"\n";
    const auto circles = folderCircles(root, "game");
    fs::remove_all(root);
    EXPECT_EQ(circles, (std::vector<std::string>{"flight social ui"}));
}

TEST(IncludeRules, EveryLayerIncludesOnlyWhatItMay) {
    // FW_SOURCE_DIR has to be the folder that holds the layers; with a wrong path each layer would
    // be skipped as absent and the test would pass without reading a file.
    const auto broken = brokenRules(FW_SOURCE_DIR);
    std::string list;
    for (const auto& b : broken) list += "\n  " + b;
    EXPECT_TRUE(broken.empty()) << "include rules broken:" << list;
}

// Proves that the scan finds something, which the passing test above cannot show. Each of the two
// files mixes kinds of include, and the allowed ones, the engine header and <vector>, must be
// missing from the result.
TEST(IncludeRules, AGameSourceNamingAServiceOrSdlHeaderIsCaught) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("fw-include-rules-" + std::to_string(::getpid()));
    fs::create_directories(root / "game/ui");
    fs::create_directories(root / "engine/core");
    std::ofstream(root / "game/ui/Menu.cpp") << "#include \"engine/core/Log.hpp\"\n#include <vector>\n"
                                                "#include \"services/store/LocalStore.hpp\"\n#include <SDL2/SDL.h>\n";
    std::ofstream(root / "engine/core/Log.cpp") << "#include \"game/ui/Menu.hpp\"\n#include <curl/curl.h>\n";
    const auto broken = brokenRules(root);
    // Removed before the check, so a failed comparison leaves nothing behind.
    fs::remove_all(root);
    // The order is fixed by the order of the rules, engine before game, and by line within a file.
    // One file per layer keeps it so, since a directory is listed in no specified order.
    EXPECT_EQ(broken, (std::vector<std::string>{"engine/core/Log.cpp: \"game/ui/Menu.hpp\"",
                                                "engine/core/Log.cpp: <curl/curl.h>",
                                                "game/ui/Menu.cpp: \"services/store/LocalStore.hpp\"",
                                                "game/ui/Menu.cpp: <SDL2/SDL.h>"}));
}
