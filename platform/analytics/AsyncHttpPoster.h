#pragma once
#include <functional>
#include <string>

#include "platform/analytics/HttpPoster.h"

// Posts one request body to an address without waiting: the answer comes later to a handler, on the
// caller's thread, between frames. For a page, whose one thread must never wait for the network.
class AsyncHttpPoster {
  public:
    using Answer = HttpPoster::Answer;
    // Drops the posts in flight: their handlers are not called.
    virtual ~AsyncHttpPoster() = default;
    // Starts a post and returns at once. done gets the answer exactly once, unless the post is dropped
    // first; it may run before post() returns (an address that can't be posted to is answered at once).
    // Never throws.
    virtual void post(const std::string& url, const std::string& body, const std::string& contentType,
                      std::function<void(const Answer&)> done) = 0;
    // Drops every post in flight: their handlers are not called. What the network still does with them
    // ends with the poster's own time-out.
    virtual void dropAll() = 0;
};
