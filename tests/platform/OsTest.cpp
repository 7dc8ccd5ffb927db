/*
 * Covers turning text into URL form encoding, deciding which addresses may be opened, and the
 * record an Os keeps of what was asked of it. Requests pile up until a take call hands them over
 * and empties that list. An Os built with true also acts on requests and logs a refusal; one built
 * with false is used here to look at the record alone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/os/Os.h"

TEST(Os, EscapeUrlFormEncodes) {
    // Since a space becomes +, a real + has to be written %2B or the two couldn't be told apart.
    // The explicit length 4 keeps the zero byte in the last case from ending the string.
    const std::pair<std::string, std::string> cases[] = {
        {"Contact - Zorvane", "Contact+-+Zorvane"},
        {"a+b", "a%2Bb"},
        {"\xc3\xbc", "%C3%BC"},  // ü
        {"&=?/", "%26%3D%3F%2F"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"100%", "100%25"},
        {std::string("\0\n\x7f\xff", 4), "%00%0A%7F%FF"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(Os::escapeUrl(text), escaped) << text;
}

TEST(Os, EscapeUrlOfEveryByteDecodesBack) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    const std::string escaped = Os::escapeUrl(every);
    std::string decoded;
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                    std::string("-._~+%").find(c) != std::string::npos)
            << static_cast<int>(c);
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            // Stopping here keeps substr from getting a cut-off pair. The loop body runs only for
            // a non-empty string, so size() - 1 can't wrap.
            ASSERT_LE(i + 2, escaped.size() - 1);
            const std::string hex = escaped.substr(i + 1, 2);
            ASSERT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
            decoded += static_cast<char>(std::stoi(hex, nullptr, 16));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            decoded += c;
        }
    }
    EXPECT_EQ(decoded, every);
}

TEST(Os, OnlyWebMailAndStoreAddressesOpen) {
    // An allowed scheme isn't enough: a leading space, a line break or an escape byte also refuses
    // the address, while the case of the scheme doesn't matter.
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true},
        {"mailto:hello@example.org?subject=Contact%20-%20Zorvane&body=", true},
        {"market://details?id=com.zorvane.mergearmy", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"", false},
        {":", false},
        {"https", false},
        {" https://example.org", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\x1b[2J", false},
    };
    for (const auto& [url, openable] : cases) EXPECT_EQ(Os::isOpenableUrl(url), openable) << url;
}

TEST(Os, RecordsEveryRequestUntilTaken) {
    Os os(false);
    os.openUrl("market://details?id=x");
    os.openUrl("file:///not/opened/but/recorded");
    os.requestPermission("android.permission.POST_NOTIFICATIONS");
    os.hapticPulse();
    os.hapticPulse();
    EXPECT_EQ(os.takeUrls(),
              (std::vector<std::string>{"market://details?id=x", "file:///not/opened/but/recorded"}));
    EXPECT_EQ(os.takePermissions(), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
    EXPECT_EQ(os.takeHaptics(), 2);
    EXPECT_TRUE(os.takeUrls().empty());
    EXPECT_TRUE(os.takePermissions().empty());
    EXPECT_EQ(os.takeHaptics(), 0);
}

TEST(Os, LiveRefusesAnUnsafeAddressWithOneLine) {
    // The log is shared by the whole process, so lines left by earlier tests are dropped first.
    Log::setEcho(false);
    Log::take();
    Os os(true);
    os.hapticPulse();  // no rumble device here: recorded only
    Log::take();
    os.openUrl("file:///etc/passwd");
    const auto lines = Log::take();
    // Echo goes back on before the assertion, which would leave the test early on failure.
    Log::setEcho(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("os: refused", 0), 0u) << lines[0];
    // Refusing to open an address doesn't keep it out of the record.
    EXPECT_EQ(os.takeUrls(), std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_EQ(os.takeHaptics(), 1);
}
