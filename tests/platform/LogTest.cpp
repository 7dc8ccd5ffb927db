#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace {

// Debug lines are kept like any other, so that the state's log stays the same; only the terminal differs.
TEST(LogTest, DebugLinesAreKeptAndShownOnlyWhenVerbose) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's standard error can't be read back from inside the test";
#endif
    Log::take();
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "plain");
        Log::setVerbose(verbose);
        ::testing::internal::CaptureStderr();
        Log::write("a warning");
        Log::debug("a trace");
        Log::echo("a sender's line");
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shown, verbose ? "a warning\na trace\na sender's line\n" : "a warning\na sender's line\n");
        EXPECT_EQ(Log::take(), (std::vector<std::string>{"a warning", "a trace"}));
    }
    Log::setVerbose(false);
}

}  // namespace
