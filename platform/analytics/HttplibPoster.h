#pragma once
#include "platform/analytics/HttpPoster.h"

// HttpPoster over cpp-httplib: http:// and https:// (the server's certificate is checked).
class HttplibPoster : public HttpPoster {
  public:
    static constexpr time_t connectTimeoutSeconds = 2;
    static constexpr time_t transferTimeoutSeconds = 3;

    Answer post(const std::string& url, const std::string& body, const std::string& contentType) override;
};
