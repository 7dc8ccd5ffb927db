#pragma once
#include <string>

// An http:// or https:// address cut the way an HTTP client is asked: a client for the origin, a request
// for the path.
struct HttpAddress {
    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first '/', with the query, without any fragment

    static bool isHttp(const std::string& url);
    // url must be http(s); a missing path reads as "/".
    static HttpAddress split(const std::string& url);
};
