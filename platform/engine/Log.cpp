/*
 * Keeps recent log lines and the echo flag behind one mutex. Each public function takes the lock
 * before it touches either, and the helpers that return the shared state don't lock by themselves.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {
// Built on first use, so logging also works while other static objects are still being
// constructed.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::string>& kept() {
    static std::deque<std::string> lines;
    return lines;
}
bool& echoOn() {
    static bool echo = true;
    return echo;
}
}  // namespace

void Log::write(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (echoOn()) std::fprintf(stderr, "%s\n", line.c_str());
    kept().push_back(line);
    if (kept().size() > maxKept) kept().pop_front();
}

void Log::echo(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (echoOn()) std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> Log::take() {
    std::lock_guard lock(logMutex());
    // Copied and cleared under one lock, so no line written in between is lost.
    std::vector<std::string> out(kept().begin(), kept().end());
    kept().clear();
    return out;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(logMutex());
    echoOn() = echo;
}
