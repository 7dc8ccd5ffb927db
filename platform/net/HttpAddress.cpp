/*
 * Cuts an http or https URL into origin and path by searching for its delimiters.
 */
#include "platform/net/HttpAddress.h"

#include <algorithm>

bool HttpAddress::isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

HttpAddress HttpAddress::split(const std::string& url) {
    const size_t hostStart = url.find("://") + 3;
    const size_t pathStart = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string path = url.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (path.empty() || path[0] != '/') path = "/" + path;
    return {url.substr(0, pathStart), path};
}
