#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

// What the server counts, for GET /metrics in Prometheus' text exposition format. Per process: a scraper
// asks each server and adds them up.
class ServerMetrics {
  public:
    void request(const std::string& endpoint, int status);
    void batch(const std::string& outcome, uint64_t events);  // "stored", "duplicate", "conflict"
    void reject(const std::string& reason);                   // "too_large", "malformed", "write_key", ...
    void storeSeconds(double seconds);                        // one storeBatch call, answered or failed

    std::string text() const;

    static constexpr std::array<double, 12> latencyBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                             0.05,   0.1,   0.25,   0.5,   1,    2.5};

  private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::map<std::string, uint64_t> batches_;
    uint64_t eventsStored_ = 0;
    std::map<std::string, uint64_t> rejects_;
    std::array<uint64_t, latencyBounds.size()> latencyBuckets_{};
    uint64_t latencyCount_ = 0;
    double latencySum_ = 0;
};
