/*
 * Sends each log line to the sinks that are switched on: standard output, one file and an
 * in-memory capture. Switches and buffers belong to the current context, so a nested context
 * starts with all of them off, and logging needs a live context.
 */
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
    std::vector<Log::Entry> entries;
};
LogState& state() { return Context::current().get<LogState>(); }

// Writes by size because a string_view need not end in a null character. The flush gets the line
// out even if the program dies soon after.
void put(std::FILE* to, std::string_view prefix, std::string_view text) {
    std::fwrite(prefix.data(), 1, prefix.size(), to);
    std::fwrite(text.data(), 1, text.size(), to);
    std::fputc('\n', to);
    std::fflush(to);
}
}  // namespace

std::string_view Log::prefix(LogLevel level) {
    switch (level) {
        case LogLevel::error:
            return "error: ";
        case LogLevel::warning:
            return "warning: ";
        case LogLevel::info:
            break;
    }
    return "info: ";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.toStdout) put(stdout, prefix(level), text);
    if (s.file) put(s.file, prefix(level), text);
    if (s.capturing) {
        // Both lists grow together, so the same index names the same line in each.
        s.lines.emplace_back(text);
        s.entries.push_back({level, std::string(text)});
    }
}

void Log::error(std::string_view text) {
    write(LogLevel::error, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::warning, text);
}
void Log::info(std::string_view text) {
    write(LogLevel::info, text);
}

void Log::toStdout(bool on) {
    state().toStdout = on;
}

// Any earlier log file is closed first, and an existing file at the path is emptied. On failure
// file logging stays off.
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
    state().entries.clear();
}

// The entries are dropped here, so read capturedEntries() before stopping.
std::vector<std::string> Log::stopCapture() {
    state().capturing = false;
    state().entries.clear();
    return std::move(state().lines);
}

const std::vector<std::string>& Log::captured() {
    return state().lines;
}

const std::vector<Log::Entry>& Log::capturedEntries() {
    return state().entries;
}

// Searches within single lines, without their prefixes; text spanning two lines is not found.
bool Log::capturedContains(std::string_view needle) {
    for (const auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
