#pragma once
#include <condition_variable>
#include <mutex>

#include "platform/analytics/HttpPoster.h"

// HttpPoster over cpp-httplib: http:// and https:// (the server's certificate is checked). Besides the
// connect and transfer timeouts, which bound each wait for the network, a whole post is given up after
// totalTimeoutSeconds: a server that answers a byte at a time can't hold the sender, or the game's exit.
// Only the answer's status is read, never its body. One post at a time.
class HttplibPoster : public HttpPoster {
  public:
    static constexpr time_t connectTimeoutSeconds = 2;
    static constexpr time_t transferTimeoutSeconds = 3;

    explicit HttplibPoster(double totalTimeoutSeconds = 10) : totalTimeoutSeconds_(totalTimeoutSeconds) {}
    Answer post(const std::string& url, const std::string& body, const std::string& contentType) override;
    void cancel() override;

  private:
    const double totalTimeoutSeconds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
};
