/*
 * Records each request in a list or counter first, then, in live mode, passes addresses and pulses
 * on to SDL. The take methods hand the records over and leave them empty. The constructor keeps a
 * haptic device only once rumble has been initialised on it, so a non-null haptic_ is all that a
 * pulse has to check. A failed open or pulse is logged, not returned to the caller.
 */
#include "platform/os/Os.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/engine/Log.h"

namespace {
constexpr float pulseStrength = 0.5f;  // of the device's full rumble: a medium impact
constexpr Uint32 pulseMs = 40;

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}
}  // namespace

// The SDL haptic subsystem and the first rumble device, held for the Os's lifetime.
struct Os::Haptic {
    Haptic() = default;
    ~Haptic() {
        // The device is closed before the subsystem that serves it quits; each is checked because
        // setup can stop halfway.
        if (device) SDL_HapticClose(device);
        if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    Haptic(const Haptic&) = delete;
    Haptic& operator=(const Haptic&) = delete;

    bool subsystemUp = false;
    SDL_Haptic* device = nullptr;
};

Os::Os(bool live) : live_(live) {
    if (!live_) return;
    auto haptic = std::make_unique<Haptic>();
    haptic->subsystemUp = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    // Returning here destroys the local holder, which undoes whatever part of the setup succeeded,
    // and haptic_ stays null.
    if (!haptic->subsystemUp || SDL_NumHaptics() <= 0) return;
    haptic->device = SDL_HapticOpen(0);
    if (haptic->device && SDL_HapticRumbleInit(haptic->device) == 0) {
        haptic_ = std::move(haptic);
    } else {
        Log::write(std::string("os: no rumble on the haptic device: ") + SDL_GetError());
    }
}

Os::~Os() = default;

void Os::openUrl(const std::string& url) {
    // Recorded ahead of the scheme check, so a refused address still shows up in takeUrls.
    urls_.push_back(url);
    if (!live_) return;
    if (!isOpenableUrl(url)) {
        Log::write("os: refused to open an address that is not http, https, mailto or market");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::write(std::string("os: cannot open an address: ") + SDL_GetError());
}

void Os::requestPermission(const std::string& permission) {
    permissions_.push_back(permission);
}

void Os::hapticPulse() {
    ++haptics_;
    if (haptic_ && SDL_HapticRumblePlay(haptic_->device, pulseStrength, pulseMs) != 0) {
        Log::write(std::string("os: haptic pulse failed: ") + SDL_GetError());
    }
}

std::string Os::escapeUrl(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so appending never reallocates.
    out.reserve(text.size() * 3);
    for (char c : text) {
        // A plain char may be negative, and the shift below would then index outside hex.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::filesystem::path> Os::userDataFolder(const std::string& organisation,
                                                        const std::string& application, std::string* error) {
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    if (!path) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    std::filesystem::path folder(path);
    // SDL allocated this string; the path above holds its own copy.
    SDL_free(path);
    return folder;
}

bool Os::isOpenableUrl(const std::string& url) {
    static const std::array<std::string, 4> schemes = {"http", "https", "mailto", "market"};
    const bool hasControl = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    const size_t colon = url.find(':');
    if (hasControl || colon == std::string::npos) return false;
    return std::find(schemes.begin(), schemes.end(), lowerAscii(url.substr(0, colon))) != schemes.end();
}

std::vector<std::string> Os::takeUrls() {
    // Swaps in an empty list, so a second call without new requests returns nothing.
    return std::exchange(urls_, {});
}

std::vector<std::string> Os::takePermissions() {
    return std::exchange(permissions_, {});
}

int Os::takeHaptics() {
    return std::exchange(haptics_, 0);
}
