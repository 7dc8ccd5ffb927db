#pragma once
#include <cstddef>
#include <ostream>
#include <string>

// A key or token for an outside service. Its text is reachable only through reveal(), so it can't end
// up in a log line or a test failure message by accident; printing it shows its length only.
class Secret {
  public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}

    // The text itself: pass it to the service that needs it, never to a log.
    const std::string& reveal() const { return value_; }
    size_t size() const { return value_.size(); }
    bool empty() const { return value_.empty(); }
    bool operator==(const Secret&) const = default;

    // For GoogleTest's failure messages.
    friend void PrintTo(const Secret& secret, std::ostream* out) {
        *out << "Secret(" << secret.size() << " chars)";
    }

  private:
    std::string value_;
};
