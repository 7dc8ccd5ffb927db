#pragma once
#include <string_view>

// The device class of a screen, from its aspect ratio (width / height), set once at start-up.
enum class DeviceClass {
    badTablet,      // 0.62 and wider: no banner ad, the start and purchase buttons move down
    semiBadTablet,  // 0.58 up to 0.62: result panels hide the banner
    lowrisk,        // 0.49 up to 0.56: result panels hide the banner
    none,
};

// The class's name as the state prints it.
constexpr std::string_view textOf(DeviceClass deviceClass) {
    switch (deviceClass) {
        case DeviceClass::badTablet:
            return "badTablet";
        case DeviceClass::semiBadTablet:
            return "semiBadTablet";
        case DeviceClass::lowrisk:
            return "lowrisk";
        case DeviceClass::none:
            return "none";
    }
    return {};  // not reached: -Wswitch names any class left out above
}
