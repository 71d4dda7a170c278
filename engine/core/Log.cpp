/*
 * Sends each line to stderr if its level passes, to the log file if one is open, and to an
 * in-memory list. Log::write hands lines to the current world's sink, or straight to stderr when
 * there is no world.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/World.h"

namespace {
const char* levelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

LogSink::~LogSink() { setFile(""); }

bool LogSink::setFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (path.empty()) return true;
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void LogSink::write(LogLevel level, std::string_view text) {
    // With echo off, echoFrom_ is 3, above Error (2), so no line passes. The explicit length is
    // needed because a string_view may lack a terminating zero.
    if (static_cast<int>(level) >= echoFrom_) std::fprintf(stderr, "[%s] %.*s\n", levelTag(level), static_cast<int>(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "[%s] %.*s\n", levelTag(level), static_cast<int>(text.size()), text.data());
        std::fflush(file_);
    }
    // Drops half at once, 100000 of the default 200000 lines, so the costly shift from the front
    // is rare.
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(capacity_ / 2));
    lines_.push_back({level, std::string(text)});
}

bool LogSink::contains(std::string_view substring) const {
    for (const auto& l : lines_)
        if (l.text.find(substring) != std::string::npos) return true;
    return false;
}

// Counts matching lines, so two hits in one line count once.
size_t LogSink::count(std::string_view substring) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(substring) != std::string::npos) ++n;
    return n;
}

void Log::write(LogLevel level, std::string_view text) {
    if (World* w = World::currentOrNull()) {
        w->log().write(level, text);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", levelTag(level), static_cast<int>(text.size()), text.data());
}
