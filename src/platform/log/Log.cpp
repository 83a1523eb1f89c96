/*
 * Keeps log lines in memory and echoes them to stderr. The level shortcuts all go through Write,
 * which stores the line first and prints it while still holding the lock, so the echo has the same
 * order as the list. The stored lines and the echo switch share one mutex.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <mutex>

namespace vp {
namespace {
std::mutex g_mutex;  // worker threads may log too
std::vector<LogLine> g_lines;
bool g_echo = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    g_lines.push_back({level, std::string(text)});
    if (g_echo) {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
    }
}

std::vector<LogLine> Log::Lines() {
    std::lock_guard lock(g_mutex);
    // The copy is made before the lock is released.
    return g_lines;
}

bool Log::Contains(std::string_view text) {
    std::lock_guard lock(g_mutex);
    for (const auto& l : g_lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

void Log::SetEcho(bool on) {
    std::lock_guard lock(g_mutex);
    g_echo = on;
}

}  // namespace vp
