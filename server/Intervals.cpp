/*
 * Computes 95% confidence intervals for shares, means and their differences. Proportions go
 * through wilson, and proportionDifference combines two of its results; means go through
 * momentsOf, with t975 setting how wide the margin is. The functions keep no state between calls,
 * and input too small for an interval comes back with known false, not as an error.
 */
#include "server/Intervals.h"

#include <cmath>

namespace {

constexpr double z975 = 1.959963984540054;

struct Moments {
    double n = 0, mean = 0, variance = 0;  // variance: the sample's, n - 1 in the denominator
};

Moments momentsOf(const std::vector<double>& samples) {
    Moments m;
    m.n = static_cast<double>(samples.size());
    if (samples.empty()) return m;
    for (double v : samples) m.mean += v;
    m.mean /= m.n;
    if (samples.size() > 1) {
        for (double v : samples) m.variance += (v - m.mean) * (v - m.mean);
        m.variance /= m.n - 1;
    }
    return m;
}

}  // namespace

Interval Intervals::wilson(uint64_t x, uint64_t n) {
    if (n == 0) return {};
    const double nn = static_cast<double>(n), p = static_cast<double>(x) / nn, z2 = z975 * z975;
    // For 0 of 10, centre and half both come to about 0.139, so the interval runs from 0 to about
    // 0.278 where the plain normal one would have no width. x must not exceed n, or the root's
    // argument can turn negative.
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = z975 / (1 + z2 / nn) * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half), true};
}

Interval Intervals::proportionDifference(uint64_t x1, uint64_t n1, uint64_t x2, uint64_t n2) {
    const Interval a = wilson(x1, n1), b = wilson(x2, n2);
    if (!a.known || !b.known) return {};
    const double d = b.estimate - a.estimate;
    // The difference is lowest when b is low and a is high, so b's lower gap is paired with a's
    // upper gap; the high end takes the other two.
    const double low = d - std::sqrt((b.estimate - b.low) * (b.estimate - b.low) +
                                     (a.high - a.estimate) * (a.high - a.estimate));
    const double high = d + std::sqrt((b.high - b.estimate) * (b.high - b.estimate) +
                                      (a.estimate - a.low) * (a.estimate - a.low));
    return {d, low, high, true};
}

Interval Intervals::mean(const std::vector<double>& samples) {
    const Moments m = momentsOf(samples);
    if (m.n < 2) return {m.mean, m.mean, m.mean, false};
    const double half = t975(m.n - 1) * std::sqrt(m.variance / m.n);
    return {m.mean, m.mean - half, m.mean + half, true};
}

Interval Intervals::meanDifference(const std::vector<double>& a, const std::vector<double>& b) {
    const Moments x = momentsOf(a), y = momentsOf(b);
    if (x.n < 2 || y.n < 2) return {y.mean - x.mean, 0, 0, false};
    const double vx = x.variance / x.n, vy = y.variance / y.n, d = y.mean - x.mean;
    // Without any spread the degrees of freedom below would be 0 / 0.
    if (vx + vy == 0) return {d, d, d, true};
    // Two samples of 10 with equal variances give 4v² / (2v² / 9) = 18.
    const double df = (vx + vy) * (vx + vy) / (vx * vx / (x.n - 1) + vy * vy / (y.n - 1));
    const double half = t975(df) * std::sqrt(vx + vy);
    return {d, d - half, d + half, true};
}

double Intervals::t975(double df) {
    // Exact values for few degrees of freedom, where the expansion below is poor; between them the
    // quantile is interpolated in 1/df, in which it is nearly straight.
    static const double table[] = {12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060,
                                   2.2622,  2.2281, 2.2010, 2.1788, 2.1604, 2.1448, 2.1314};
    constexpr int tableSize = sizeof table / sizeof *table;
    // Written as a negation so that NaN, which fails every comparison, becomes 1 as well.
    if (!(df >= 1)) df = 1;
    if (df <= tableSize) {
        const int below = static_cast<int>(std::floor(df));
        if (below == df || below >= tableSize) return table[below - 1];
        // For df 2.5, f = (0.4 - 0.5) / (0.3333 - 0.5) = 0.6, which gives 4.3027 - 0.6 * 1.1203,
        // about 3.63.
        const double f = (1 / df - 1.0 / below) / (1.0 / (below + 1) - 1.0 / below);
        return table[below - 1] + f * (table[below] - table[below - 1]);
    }
    // Cornish-Fisher expansion of t's quantile about the normal's (Abramowitz and Stegun 26.7.5).
    const double z = z975, z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4 * df) + (5 * z5 + 16 * z3 + 3 * z) / (96 * df * df) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * df * df * df) +
           (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * df * df * df * df);
}
