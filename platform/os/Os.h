#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The operating system services the game asks for: opening an address, a runtime permission, a haptic pulse.
// Every request is recorded in both modes, for the headless state and for tests. Main thread only.
class Os {
  public:
    // live: addresses really open through SDL_OpenURL (no shell involved) and pulses rumble the first SDL
    // haptic device when there is one; otherwise requests are only recorded.
    explicit Os(bool live);
    ~Os();
    Os(const Os&) = delete;
    Os& operator=(const Os&) = delete;

    // Live, opens only addresses that isOpenableUrl accepts; others are refused with one log line.
    void openUrl(const std::string& url);
    // Recorded only: a desktop has nothing to ask.
    void requestPermission(const std::string& permission);
    // One medium-impact pulse.
    void hapticPulse();

    // Form-encoding byte by byte: A-Z a-z 0-9 - . _ ~ are kept, a space becomes "+", every other byte
    // "%XX" in upper-case hex. Safe for any bytes; UTF-8 text comes out as its escaped bytes.
    static std::string escapeUrl(const std::string& text);
    // The per-user folder where an application keeps its data, as the platform names it for the
    // organisation and application (on Linux ~/.local/share/ORGANISATION/APPLICATION/); created when
    // missing. nullopt with *error set to the reason when the platform has none.
    static std::optional<std::filesystem::path> userDataFolder(const std::string& organisation,
                                                               const std::string& application,
                                                               std::string* error);
    // True for an http, https, mailto or market address (scheme in any case) without control characters.
    static bool isOpenableUrl(const std::string& url);

    // The requests since the previous take; taking clears them.
    std::vector<std::string> takeUrls();
    std::vector<std::string> takePermissions();
    int takeHaptics();

  private:
    struct Haptic;

    bool live_;
    std::unique_ptr<Haptic> haptic_;  // live runs with a rumble device only
    std::vector<std::string> urls_;
    std::vector<std::string> permissions_;
    int haptics_ = 0;
};
