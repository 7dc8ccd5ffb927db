/*
 * Checks the engine's random generator: equal seeds give equal runs, two fixed seeds give recorded
 * values, and the integer and float ranges keep their bounds and their spread. Each test builds
 * its own Random from a fixed seed, so a failure repeats exactly and the tests do not depend on
 * their order. The two range suites run one test body over a table of cases, and the PrintTo
 * overloads show a failing case as an interval.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <vector>

#include "platform/engine/Random.h"

namespace {

const std::vector<int> pinnedInts{974, 969, 181, 714, 12, 877, 416, 605};
constexpr uint64_t pinnedHash = 6293352598787053999ull;

// A mixed run of draws, as a game would make them.
std::vector<double> draws(Random& r, int count) {
    // Int, float and unit draws take turns on one generator, so a difference in how far any of
    // them moves its state shifts all that follows.
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(r.range(0, 10));
        out.push_back(r.range(-1.5f, 2.5f));
        out.push_back(r.value());
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
    Random a(42), b(42), c(43);
    auto first = draws(a, 500);
    EXPECT_EQ(first, draws(b, 500));
    EXPECT_NE(first, draws(c, 500));
    a.seed(42);
    EXPECT_EQ(first, draws(a, 500));  // reseeding starts the same run again
}

TEST(RandomTest, DrawsOfASeedArePinned) {
    // Recorded runs replay only if a seed keeps giving these draws on every build and platform.
    Random r(2024);
    std::vector<int> ints;
    // Order counts here: the vector is compared element by element with the pinned draws.
    for (int i = 0; i < 8; ++i) ints.push_back(r.range(0, 1000));
    EXPECT_EQ(ints, pinnedInts);
    uint64_t hash = 1469598103934665603ull;
    Random h(7);
    for (int i = 0; i < 1000; ++i) {
        // The cast to 32 bits keeps a negative draw from being sign-extended: -1 goes in as
        // 0xFFFFFFFF, not as 64 set bits. Each step xors and then multiplies, so the hash depends
        // on the order of the draws too, and unsigned overflow simply wraps.
        hash = (hash ^ static_cast<uint32_t>(h.range(INT_MIN, INT_MAX))) * 1099511628211ull;
        // Scaled to a whole number before hashing, so 0.5 goes in as 8388607.
        hash = (hash ^ static_cast<uint64_t>(h.value() * 16777215.0f)) * 1099511628211ull;
    }
    EXPECT_EQ(hash, pinnedHash);
}

struct IntRangeCase {
    int min, max;   // as passed: min inclusive, max exclusive
    int low, high;  // every draw lies in [low, high]
    // False for the full int range, where 4000 draws out of some four billion values can't be
    // expected to meet both ends.
    bool hitsBoth;  // and both ends come up
};
void PrintTo(const IntRangeCase& c, std::ostream* os) {
    *os << "[" << c.min << ", " << c.max << ")";
}

class RandomIntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRangeTest, StaysInsideWithTheUpperBoundExcluded) {
    const IntRangeCase& c = GetParam();
    Random r(5);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int v = r.range(c.min, c.max);
        ASSERT_GE(v, c.low);
        ASSERT_LE(v, c.high);
        seen.insert(v);
    }
    if (c.hitsBoth) {
        EXPECT_TRUE(seen.count(c.low));
        EXPECT_TRUE(seen.count(c.high));
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RandomIntRangeTest,
                         ::testing::Values(IntRangeCase{0, 1, 0, 0, true}, IntRangeCase{0, 2, 0, 1, true},
                                           IntRangeCase{-3, 3, -3, 2, true}, IntRangeCase{1, 7, 1, 6, true},
                                           IntRangeCase{5, 5, 5, 5, true},  // empty: the lower bound
                                           IntRangeCase{7, 3, 7, 7, true},  // reversed: the lower bound
                                           IntRangeCase{INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
                                           IntRangeCase{INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1,
                                                        true}));

TEST(RandomTest, IntDrawsAreEvenlySpread) {
    Random r(11);
    int counts[6] = {};
    // 60000 draws over 6 values should give 10000 each; the allowed 500 is over five standard
    // deviations (about 91).
    for (int i = 0; i < 60000; ++i) ++counts[r.range(0, 6)];
    for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

struct FloatRangeCase {
    float min, max;
};
void PrintTo(const FloatRangeCase& c, std::ostream* os) {
    *os << "[" << c.min << ", " << c.max << "]";
}

class RandomFloatRangeTest : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRangeTest, StaysInsideBothBoundsIncluded) {
    const FloatRangeCase& c = GetParam();
    Random r(9);
    // Bounds may come reversed: {3, -3} is checked as -3 to 3.
    float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // Each starts at the opposite end, so draws can only move it towards its own.
    float seenLow = hi, seenHigh = lo;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(c.min, c.max);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        seenLow = std::min(seenLow, v);
        seenHigh = std::max(seenHigh, v);
    }
    // One hundredth of the width: for -1000 to 1000 some draw must come within 20 of each end. For
    // {5, 5} both sides are 0, which is why equality has to pass.
    EXPECT_LE(seenLow - lo, (hi - lo) * 0.01f);  // spread over the whole range
    EXPECT_LE(hi - seenHigh, (hi - lo) * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Random, RandomFloatRangeTest,
                         ::testing::Values(FloatRangeCase{0, 1}, FloatRangeCase{0.1f, 0.3f},
                                           FloatRangeCase{-2, -1}, FloatRangeCase{-1000, 1000},
                                           FloatRangeCase{5, 5}, FloatRangeCase{3, -3}));

TEST(RandomTest, ValueCoversZeroToOne) {
    Random r(3);
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
