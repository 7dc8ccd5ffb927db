/*
 * Keeps counters in memory and prints them as Prometheus text. The recording methods and text
 * share one mutex, so a scrape sees no half-made update, though it may fall between two calls that
 * concern the same batch.
 */
#include "server/ServerMetrics.h"

#include <sstream>

void ServerMetrics::request(const std::string& endpoint, int status) {
    std::lock_guard lock(mutex_);
    // A new pair starts at 0 here, so its line first appears in text after its first request.
    ++requests_[{endpoint, status}];
}

void ServerMetrics::batch(const std::string& outcome, uint64_t events) {
    std::lock_guard lock(mutex_);
    ++batches_[outcome];
    // Added whatever the outcome, so the caller must pass 0 for a batch that stored nothing.
    eventsStored_ += events;
}

void ServerMetrics::reject(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++rejects_[reason];
}

void ServerMetrics::storeSeconds(double seconds) {
    std::lock_guard lock(mutex_);
    // Prometheus buckets are cumulative, so a time counts in each bucket whose bound it doesn't
    // exceed: 0.003 misses the first three and goes into 0.005 and all above. A time over 2.5
    // enters none and shows only in the sum and the count, which is also printed as the +Inf
    // bucket.
    for (size_t i = 0; i < latencyBounds.size(); ++i)
        if (seconds <= latencyBounds[i]) ++latencyBuckets_[i];
    ++latencyCount_;
    latencySum_ += seconds;
}

std::string ServerMetrics::text() const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    out << "# HELP mergearmy_http_requests_total HTTP requests answered, by endpoint and status.\n"
           "# TYPE mergearmy_http_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out << "mergearmy_http_requests_total{endpoint=\"" << key.first << "\",status=\"" << key.second
            << "\"} " << count << "\n";
    out << "# HELP mergearmy_batches_total Collected batches by outcome (stored, duplicate: acknowledged and "
           "dropped, conflict: refused).\n# TYPE mergearmy_batches_total counter\n";
    // These outcomes are printed even at zero, so their series exist from the first scrape. An
    // outcome of another name would be counted but not printed.
    for (const char* outcome : {"stored", "duplicate", "conflict"}) {
        const auto found = batches_.find(outcome);
        out << "mergearmy_batches_total{outcome=\"" << outcome << "\"} "
            << (found == batches_.end() ? 0 : found->second) << "\n";
    }
    out << "# HELP mergearmy_events_stored_total Events stored.\n# TYPE mergearmy_events_stored_total "
           "counter\n"
        << "mergearmy_events_stored_total " << eventsStored_ << "\n";
    out << "# HELP mergearmy_collect_rejects_total Collect posts refused before storing, by reason.\n"
           "# TYPE mergearmy_collect_rejects_total counter\n";
    for (const auto& [reason, count] : rejects_)
        out << "mergearmy_collect_rejects_total{reason=\"" << reason << "\"} " << count << "\n";
    out << "# HELP mergearmy_store_seconds Time to store one batch in the database.\n"
           "# TYPE mergearmy_store_seconds histogram\n";
    for (size_t i = 0; i < latencyBounds.size(); ++i)
        out << "mergearmy_store_seconds_bucket{le=\"" << latencyBounds[i] << "\"} " << latencyBuckets_[i]
            << "\n";
    out << "mergearmy_store_seconds_bucket{le=\"+Inf\"} " << latencyCount_ << "\n"
        << "mergearmy_store_seconds_sum " << latencySum_ << "\n"
        << "mergearmy_store_seconds_count " << latencyCount_ << "\n";
    return out.str();
}
