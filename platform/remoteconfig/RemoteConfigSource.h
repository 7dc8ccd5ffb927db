#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// Where remote configuration documents come from: an http://, https:// or file:// address that answers
// with a JSON object of key -> value. Stateless; safe to use from any thread (in a browser, the main one).
class RemoteConfigSource {
  public:
    struct Answer {
        enum class Kind { Document, Throttled, Error };
        Kind kind = Kind::Error;
        nlohmann::json document;       // Document: a JSON object
        double retryAfterSeconds = 0;  // Throttled: from the 429 answer's Retry-After
        std::string problem;           // Error: for the log; never holds the address or anything from it
    };

    // An address whose scheme fetch() handles.
    static bool supports(const std::string& url);
    // Asks once and blocks until the answer, at most a few seconds for an http(s) server that stays silent.
    // Never throws. In a browser only file:// addresses can be read this way.
    static Answer fetch(const std::string& url);
    // Asks once and hands the answer to done: natively at once, on the caller's thread, as fetch() would;
    // in a browser an http(s) address goes through the browser's fetch and done runs later on the main
    // thread, between frames.
    static void fetch(const std::string& url, std::function<void(Answer)> done);
};
