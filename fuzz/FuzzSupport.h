#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What every harness shares: a scratch folder of its own, a quiet console, and the rule every refusal and
// console line must keep. A broken rule aborts, which libFuzzer reports as a finding with its input.
class FuzzSupport {
  public:
    // A folder for this process, made on first use and removed when the process ends.
    static const std::filesystem::path& scratchDir();
    static void writeFile(const std::filesystem::path& file, std::string_view bytes);
    static std::string_view text(const uint8_t* data, size_t size) {
        return {reinterpret_cast<const char*>(data), size};
    }
    // Console lines go nowhere but the checks.
    static void quietLog();
    // One line of ordinary length: no line break, no NUL, at most maxBytes.
    static void checkLine(const std::string& line, size_t maxBytes = 1000);
    // Takes the console lines written since the last call and checks each.
    static void checkLog();
};
