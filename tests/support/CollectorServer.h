#pragma once
// A collector on 127.0.0.1 for tests: it takes the batches the collector sender posts to /collect and keeps
// their events by stream, in the order they arrived. It answers 200, or the status a test sets to play a
// collector that is down.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

class CollectorServer {
  public:
    // port 0: any free port.
    explicit CollectorServer(int port = 0) {
        server_.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++requests_;
            if (drip_) {
                // Headers at once, then the promised body a byte at a time, for as long as anyone listens.
                response.set_content_provider(1 << 20, "text/plain",
                                              [this](size_t, size_t, httplib::DataSink& sink) {
                                                  if (closing_) return false;
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                                  return sink.write("x", 1);
                                              });
                return;
            }
            response.status = status_;
            if (status_ != 200) return;
            nlohmann::json batch = nlohmann::json::parse(request.body, nullptr, false);
            batches_.push_back(batch);
            if (batch.is_object() && batch.contains("events"))
                for (const auto& event : batch["events"]) events_[batch.value("stream", "")].push_back(event);
            changed_.notify_all();
        });
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                          : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored by a server that has not begun listening, so wait for that before going on.
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~CollectorServer() {
        closing_ = true;
        server_.stop();
        thread_.join();
    }

    // A port nothing listens on (it was free a moment ago): a collector that is down.
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(fd);
        return port;
    }

    bool listening() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    static std::string url(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/collect"; }

    void answer(int status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    // Answers 200 and then never finishes the body: a collector that holds on to a sender.
    void drip() {
        std::lock_guard lock(mutex_);
        drip_ = true;
    }
    // Waits until done(events by stream) holds or the timeout passes; returns whether it held.
    bool waitFor(const std::function<bool(const std::map<std::string, std::vector<nlohmann::json>>&)>& done,
                 std::chrono::seconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return done(events_); });
    }
    std::map<std::string, std::vector<nlohmann::json>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<nlohmann::json> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int status_ = 200;
    bool drip_ = false;
    std::atomic<bool> closing_{false};
    int requests_ = 0;
    std::vector<nlohmann::json> batches_;
    std::map<std::string, std::vector<nlohmann::json>> events_;
};
