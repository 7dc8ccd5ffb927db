#pragma once
#include <cstddef>
#include <string>

// An http:// or https:// address cut the way an HTTP client is asked: a client for the origin, a request
// for the path.
struct HttpAddress {
    // No real address comes near these; they keep an address from outside within what an HTTP client is
    // built for (cpp-httplib matches the origin with a recursive regex, whose stack grows with its length).
    static constexpr size_t maxHostLength = 253;  // the longest name DNS allows
    static constexpr size_t maxPortLength = 5;
    static constexpr size_t maxUrlLength = 8192;

    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first '/', with the query, without any fragment

    static bool isHttp(const std::string& url);
    // Empty when url is an http(s) address with a host and within the bounds above; else what is wrong,
    // without quoting the address ("has a host longer than 253 characters").
    static std::string problem(const std::string& url);
    // url must be http(s); a missing path reads as "/".
    static HttpAddress split(const std::string& url);
};
