#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/json/JsonReader.h"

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
    // What one fetch may cost. The size bounds the answer after any transfer encoding is undone, so a small
    // compressed answer can't inflate past it.
    struct Limits {
        JsonLimits json;
        double deadlineSeconds = 10;  // connecting, redirects, headers and body together
    };

    // An address whose scheme fetch() handles.
    static bool supports(const std::string& url);
    // Asks once and blocks until the answer, or until the deadline, whatever the server does (a server that
    // answers one byte a second is cut off). Redirects are followed to http(s) addresses only, at most 5.
    // A file:// address must name a regular file. Never throws. In a browser only file:// addresses can be
    // read this way.
    static Answer fetch(const std::string& url, const Limits& limits);
    // Asks once and hands the answer to done: natively at once, on the caller's thread, as fetch() would;
    // in a browser an http(s) address goes through the browser's fetch, within the same limits, and done
    // runs later on the main thread, between frames.
    static void fetch(const std::string& url, const Limits& limits, std::function<void(Answer)> done);
};
