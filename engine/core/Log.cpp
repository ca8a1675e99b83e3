#include "engine/core/Log.hpp"

#include "engine/core/Context.hpp"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    bool toStdout = false;
    std::FILE* file = nullptr;
    bool capturing = false;
    std::vector<std::string> lines;
};
LogState& state() { return Context::current().get<LogState>(); }
}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
    if (s.capturing) s.lines.emplace_back(line);
}

void Log::toStdout(bool on) { state().toStdout = on; }

bool Log::toFile(const std::string& path) {
    closeFile();
    state().file = std::fopen(path.c_str(), "w");
    return state().file != nullptr;
}

void Log::closeFile() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void Log::startCapture() {
    state().capturing = true;
    state().lines.clear();
}

std::vector<std::string> Log::stopCapture() {
    state().capturing = false;
    return std::move(state().lines);
}

const std::vector<std::string>& Log::captured() { return state().lines; }

bool Log::capturedContains(std::string_view needle) {
    for (const auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
