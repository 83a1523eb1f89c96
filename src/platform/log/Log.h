#pragma once
// The debug log: plain, warning and error lines, echoed to stderr and kept in
// memory so that tests and the script dump can read every line in order.
#include <string>
#include <string_view>
#include <vector>

namespace vp {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static std::vector<LogLine> Lines();
    // True when some line contains `text`; used by tests and `expect-log`.
    static bool Contains(std::string_view text);
    static void Clear();
    // Echo to stderr is on by default; tests turn it off to keep output short.
    static void SetEcho(bool on);
};

}  // namespace vp
