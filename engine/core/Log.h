// The engine log: info, warning and error lines, written to stderr (the game
// shows only warnings and errors there unless asked, see setEchoFrom), to the
// log file when one is set, and kept in a capture that tests and the script
// driver read back.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    void write(LogLevel level, std::string_view text);
    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool contains(std::string_view substring) const;
    size_t count(std::string_view substring) const;
    // Every line to stderr, or none.
    void setEcho(bool echo) { echoFrom_ = echo ? 0 : kNoEcho; }
    // Only lines of this level and above to stderr.
    void setEchoFrom(LogLevel level) { echoFrom_ = static_cast<int>(level); }
    // Keeps memory bounded in long sessions; the oldest half is dropped past this.
    void setCapacity(size_t lines) { capacity_ = lines; }
    // Also appends every line to this file (the game's log file); empty path stops it.
    bool setFile(const std::string& path);
    ~LogSink();

private:
    std::vector<LogLine> lines_;
    static constexpr int kNoEcho = 3;
    int echoFrom_ = 0;  // the lowest LogLevel written to stderr
    size_t capacity_ = 200000;
    std::FILE* file_ = nullptr;
};

namespace Log {
// Lines go to the current world's sink; without a world they go to stderr only.
void write(LogLevel level, std::string_view text);
inline void info(std::string_view text) { write(LogLevel::Info, text); }
inline void warning(std::string_view text) { write(LogLevel::Warning, text); }
inline void error(std::string_view text) { write(LogLevel::Error, text); }
}  // namespace Log
