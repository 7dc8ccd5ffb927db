/*
 * Gives the harnesses their scratch folder, file writing and line checks, aborting when a file
 * cannot be written or a line breaks the rules.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/engine/Log.h"

namespace {

std::filesystem::path makeScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mergearmy-fuzz-XXXXXX").string();
    // Replaces the X's in pattern in place, so the path is usable only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // Static so the captureless exit handler can reach it; built before the handler is registered,
    // it is destroyed only after the handler has run.
    static const std::filesystem::path dir = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    return dir;
}

}  // namespace

const std::filesystem::path& FuzzSupport::scratchDir() {
    static const std::filesystem::path dir = makeScratch();
    return dir;
}

void FuzzSupport::writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

void FuzzSupport::quietLog() {
    Log::setEcho(false);
}

void FuzzSupport::checkLine(const std::string& line, size_t maxBytes) {
    const bool ok = line.size() <= maxBytes && line.find('\n') == std::string::npos &&
                    line.find('\0') == std::string::npos;
    if (ok) return;
    std::fprintf(stderr, "fuzz: a line breaks the rules (%zu bytes): %.300s\n", line.size(), line.c_str());
    std::abort();
}

void FuzzSupport::checkLog() {
    for (const std::string& line : Log::take()) checkLine(line);
}
