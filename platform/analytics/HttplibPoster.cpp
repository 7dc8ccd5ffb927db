#include "platform/analytics/HttplibPoster.h"

#include <chrono>
#include <thread>

#include "platform/net/HttpAddress.h"
#include "platform/net/TransportProblem.h"

namespace {

HttpPoster::Answer noAnswer(std::string problem) {
    return {0, std::move(problem)};
}

}  // namespace

HttpPoster::Answer HttplibPoster::post(const std::string& url, const std::string& body,
                                       const std::string& contentType) {
    // Checked before a client is built for it: the client must never see an address beyond its bounds.
    if (const std::string why = HttpAddress::problem(url); !why.empty())
        return noAnswer("the collector address " + why);
    try {
        const HttpAddress address = HttpAddress::split(url);
        httplib::Client client(address.origin);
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
        // Only the status counts: the answer's body is never read, so a collector that answers with an
        // endless one costs nothing but the connection, which ends here.
        int status = 0;
        httplib::Request request;
        request.method = "POST";
        request.path = address.path;
        request.headers = {{"Content-Type", contentType}};
        request.body = body;
        request.response_handler = [&status](const httplib::Response& response) {
            status = response.status;
            return false;
        };
        const httplib::Result result = client.send(request);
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
        if (result) return {result->status, ""};  // an answer without a body (204) is read whole
        if (status != 0) return {status, ""};
        return noAnswer(transportProblem(result.error(), "collector"));
    } catch (const std::exception& e) {
        return noAnswer(std::string("the request failed (") + e.what() + ")");
    } catch (...) {
        return noAnswer("the request failed");
    }
}

void HttplibPoster::cancel() {
    {
        std::lock_guard lock(mutex_);
        // Nothing resets this, so later posts return before they connect.
        cancelled_ = true;
    }
    changed_.notify_all();
}
