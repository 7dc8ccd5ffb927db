/*
 * Guards a bounded queue of lines and two output flags with one mutex, which each public call
 * holds from start to end.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {
// Built on first use, like the other statics here, so a static initializer elsewhere can already
// log.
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
bool& verboseOn() {
    static bool verbose = false;
    return verbose;
}

// Under the lock.
void keep(const std::string& line, bool shown) {
    if (shown && echoOn()) std::fprintf(stderr, "%s\n", line.c_str());
    kept().push_back(line);
    if (kept().size() > Log::maxKept) kept().pop_front();
}
}  // namespace

void Log::write(const std::string& line) {
    std::lock_guard lock(logMutex());
    keep(line, true);
}

void Log::debug(const std::string& line) {
    std::lock_guard lock(logMutex());
    // With echo off, even a verbose line is only kept.
    keep(line, verboseOn());
}

void Log::echo(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (echoOn()) std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> Log::take() {
    std::lock_guard lock(logMutex());
    std::vector<std::string> out(kept().begin(), kept().end());
    // Under the same lock as the copy, so no line from another thread is cleared uncopied.
    kept().clear();
    return out;
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(logMutex());
    echoOn() = echo;
}

void Log::setVerbose(bool verbose) {
    std::lock_guard lock(logMutex());
    verboseOn() = verbose;
}
