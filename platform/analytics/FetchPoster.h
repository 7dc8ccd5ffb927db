#pragma once
#include <memory>

#include "platform/analytics/AsyncHttpPoster.h"

// AsyncHttpPoster over the browser's fetch (emscripten_fetch), for the web build only: the request goes out
// from the page's one thread and its answer arrives between frames. The browser gives a post up after
// timeoutSeconds. The collector must allow the page's origin (CORS), or the browser hides its answer.
class FetchPoster : public AsyncHttpPoster {
  public:
    explicit FetchPoster(double timeoutSeconds = 10) : timeoutSeconds_(timeoutSeconds) {}
    ~FetchPoster() override;
    // Whether this program runs where the browser's fetch exists (a page; not the node build).
    static bool available();

    void post(const std::string& url, const std::string& body, const std::string& contentType,
              std::function<void(const Answer&)> done) override;
    void dropAll() override;

  private:
    const double timeoutSeconds_;
    // Bumped by dropAll(): a post started under an older value is dropped. Shared with the posts in flight,
    // which outlive the poster until the browser ends them.
    std::shared_ptr<unsigned> generation_ = std::make_shared<unsigned>(0);
};
