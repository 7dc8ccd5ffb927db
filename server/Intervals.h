#pragma once
#include <cstdint>
#include <vector>

// 95% confidence intervals for the dashboard's comparisons.
struct Interval {
    double estimate = 0;
    double low = 0;
    double high = 0;
    bool known = false;  // false when the samples can't give one (too few)
};

class Intervals {
  public:
    // Wilson's score interval of a proportion x / n.
    static Interval wilson(uint64_t x, uint64_t n);
    // The difference of two proportions, x2 / n2 - x1 / n1, by Newcombe's hybrid score method (his method
    // 10: from the two Wilson intervals), which keeps its coverage for small counts and rates near 0 or 1.
    static Interval proportionDifference(uint64_t x1, uint64_t n1, uint64_t x2, uint64_t n2);
    // The mean of samples with Student's t interval.
    static Interval mean(const std::vector<double>& samples);
    // The difference of two means, mean(b) - mean(a), by Welch's t interval (unequal variances, the
    // Welch-Satterthwaite degrees of freedom).
    static Interval meanDifference(const std::vector<double>& a, const std::vector<double>& b);
    // The 97.5% quantile of Student's t with df degrees of freedom (df >= 1).
    static double t975(double df);
};
