#pragma once
#include <string>

// Posts one request body to an address and waits for the answer. The collector sender talks to the network
// only through this, so a build without sockets can bring its own.
class HttpPoster {
  public:
    struct Answer {
        int status = 0;       // the HTTP status; 0 when no answer came
        std::string problem;  // why no answer came; never holds the address or anything from it
    };
    virtual ~HttpPoster() = default;
    // Blocks until answered or timed out (a few seconds at most, however slowly the server answers). Never
    // throws; safe from any one thread.
    virtual Answer post(const std::string& url, const std::string& body, const std::string& contentType) = 0;
    // Makes a post in flight return soon without an answer, and every later one at once. Any thread.
    virtual void cancel() {}
};
