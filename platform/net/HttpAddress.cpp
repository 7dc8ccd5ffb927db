/*
 * Checks and cuts http(s) addresses by plain string search: problem tests the scheme and the total
 * length first, then uses split to get the origin whose host and port it measures.
 */
#include "platform/net/HttpAddress.h"

#include <algorithm>

namespace {

std::string longerThan(size_t bound) {
    return " longer than " + std::to_string(bound) + " characters";
}

}  // namespace

bool HttpAddress::isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string HttpAddress::problem(const std::string& url) {
    // Comes before split, which counts on "://" being there to find where the host starts.
    if (!isHttp(url)) return "is not http:// or https://";
    if (url.size() > maxUrlLength) return "is" + longerThan(maxUrlLength);
    const std::string origin = split(url).origin;
    const std::string authority = origin.substr(origin.find("://") + 3);
    // A port is the digits after the last ':' that is not inside an [IPv6] literal.
    size_t hostEnd = authority.size();
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) hostEnd = colon;
    // "[::1]:80" gives hostEnd 5 and a port length of 8 - 6 = 2. Without a port hostEnd is the
    // whole size, and min keeps the length at 0 instead of wrapping.
    const size_t portLength = authority.size() - std::min(authority.size(), hostEnd + 1);
    if (hostEnd == 0) return "has no host";
    if (hostEnd > maxHostLength) return "has a host" + longerThan(maxHostLength);
    if (portLength > maxPortLength) return "has a port" + longerThan(maxPortLength);
    return "";
}

HttpAddress HttpAddress::split(const std::string& url) {
    const size_t hostStart = url.find("://") + 3;
    const size_t pathStart = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string path = url.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (path.empty() || path[0] != '/') path = "/" + path;
    return {url.substr(0, pathStart), path};
}
