#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "server/ExperimentFile.h"
#include "server/ServerKeys.h"
#include "server/ServerMetrics.h"
#include "server/Storage.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The live-ops server's endpoints over cpp-httplib:
//   GET  /v1/config?install=ID   the remote settings this install reads (base + its variants)
//   POST /v1/collect             a batch of the game's events (the collector queue's format + "install")
//   GET  /                       the dashboard (operator token), POST /login its login form
//   GET  /metrics                Prometheus text (operator token)
// It keeps nothing between requests but counters: every stored fact is in the Storage.
class LiveOpsServer {
  public:
    struct Options {
        std::filesystem::path experimentsFile;
        ServerKeys keys;
        std::function<int64_t()> clock;               // seconds since 1970; the system's by default
        std::function<void(const std::string&)> log;  // one line each, no secrets in any
        int threads = 32;                             // requests served at once
    };

    LiveOpsServer(Storage& storage, Options options);
    ~LiveOpsServer();
    LiveOpsServer(const LiveOpsServer&) = delete;
    LiveOpsServer& operator=(const LiveOpsServer&) = delete;

    // Binds host:port (0: a free port) and returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    ServerMetrics& metrics() { return metrics_; }

  private:
    void config(const httplib::Request& request, httplib::Response& response);
    void collect(const httplib::Request& request, httplib::Response& response, const std::string& body);
    void dashboard(const httplib::Request& request, httplib::Response& response);
    void login(const httplib::Request& request, httplib::Response& response);
    void metricsPage(const httplib::Request& request, httplib::Response& response);

    bool isOperator(const httplib::Request& request) const;
    std::string sessionCookie() const;
    void refuse(httplib::Response& response, int status, const std::string& reason, const std::string& line);
    void say(const std::string& line) const;
    int64_t now() const;

    Storage& storage_;
    Options options_;
    ExperimentFile experiments_;
    ServerMetrics metrics_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<bool> started_ = false, stopping_ = false, finished_ = false;
};
