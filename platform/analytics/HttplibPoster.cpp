#include "platform/analytics/HttplibPoster.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

HttpPoster::Answer noAnswer(std::string problem) {
    return {0, std::move(problem)};
}

std::string transportProblem(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection:
            return "could not connect to the collector";
        case httplib::Error::ConnectionTimeout:
            return "the collector did not accept the connection in time";
        case httplib::Error::Read:
            return "the collector's answer did not arrive in time";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            return "the secure connection failed";
        default:
            return "the request failed (" + httplib::to_string(error) + ")";
    }
}

bool hasTextPrefix(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

HttpPoster::Answer HttplibPoster::post(const std::string& url, const std::string& body,
                                       const std::string& contentType) {
    if (!hasTextPrefix(url, "http://") && !hasTextPrefix(url, "https://"))
        return noAnswer("the collector address is not http:// or https://");
    try {
        const size_t hostStart = url.find("://") + 3;
        const size_t pathStart = std::min(url.find_first_of("/?#", hostStart), url.size());
        std::string path = url.substr(pathStart);
        path = path.substr(0, path.find('#'));
        if (path.empty() || path[0] != '/') path = "/" + path;

        httplib::Client client(url.substr(0, pathStart));
        client.set_connection_timeout(connectTimeoutSeconds);
        client.set_read_timeout(transferTimeoutSeconds);
        client.set_write_timeout(transferTimeoutSeconds);

        // The watchdog ends the post by closing its socket once the whole post took too long or the
        // poster was cancelled; the post then returns with a transport error.
        bool done = false, stopped = false;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return noAnswer("the delivery was cancelled");
        }
        std::thread watchdog([&] {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::duration<double>(totalTimeoutSeconds_),
                              [&] { return done || cancelled_; });
            if (done) return;
            stopped = true;
            client.stop();
        });
        const httplib::Result result = client.Post(path, body, contentType);
        {
            std::lock_guard lock(mutex_);
            done = true;
        }
        changed_.notify_all();
        watchdog.join();
        if (stopped) {
            std::lock_guard lock(mutex_);
            return noAnswer(cancelled_ ? "the delivery was cancelled"
                                       : "the collector took too long to answer");
        }
        if (!result) return noAnswer(transportProblem(result.error()));
        return {result->status, ""};
    } catch (const std::exception& e) {
        return noAnswer(std::string("the request failed (") + e.what() + ")");
    } catch (...) {
        return noAnswer("the request failed");
    }
}

void HttplibPoster::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}
