/*
 * Checks two pure functions of the game controller against tables of inputs, one shortening
 * numbers for display and one sorting screens by shape.
 */
#include <gtest/gtest.h>

#include "flow/GameController.h"

// Digits are cut, not rounded: 1550 gives 1.5k and 999999 stays 999.9k. Negative values get no
// unit, and M is the largest one.
TEST(NumberFormatter, TruncatesToOneDecimalWithUnit) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},       {1000, "1.0k"},          {1099, "1.0k"},
        {1550, "1.5k"},    {999999, "999.9k"}, {1000000, "1.0M"},       {1234567, "1.2M"},
        {2345678, "2.3M"}, {-5000, "-5000"},   {2147483647, "2147.4M"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameController::numberFormatter(c.value), c.text) << c.value;
}

// The class depends on width divided by height; 0.62 already counts as badTablet and 0.49 as
// lowrisk.
TEST(DeviceClass, FollowsTheScreenAspectRatio) {
    struct Case {
        int w, h;
        const char* cls;
    } cases[] = {
        {1080, 1920, "none"},           // 0.5625
        {1200, 1920, "badTablet"},      // 0.625
        {1152, 1920, "semiBadTablet"},  // 0.6
        {1080, 2160, "lowrisk"},        // 0.5
        {1080, 2340, "none"},           // about 0.4615
        {540, 960, "none"},
        {1240, 2000, "badTablet"},  // exactly 0.62
        {980, 2000, "lowrisk"},     // exactly 0.49
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(GameController::deviceClassOf(c.w, c.h)), c.cls) << c.w << "x" << c.h;
}
