/*
 * Answers HTTP requests from the game and the operator: installs fetch settings and post event
 * batches, the operator logs in to see the dashboard and the metrics. The constructor ties each
 * route to a handler; handlers run side by side on httplib's thread pool and share the storage,
 * the experiment file and the counters. A config fetch records exposures before it answers, and a
 * batch is parsed before it is stored. When the storage is unavailable, config, collect and
 * dashboard answer 503. The owner calls bind, then run, which blocks until another thread calls
 * stop.
 */
#include "server/LiveOpsServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/LogText.h"
#include "server/Assignment.h"
#include "server/Dashboard.h"
#include "server/Sha256.h"

namespace {

constexpr const char* sessionCookieName = "mergearmy_operator";
// A collect body over the bound is still read (and dropped) up to this size, so that its sender gets the
// 413 rather than a cut connection; a larger one is cut at once.
constexpr size_t readableBodyBytes = 4 * CollectBatch::maxBodyBytes;
constexpr int listenBacklog = 4096;

// Maps the path to a fixed set of labels, so requests for made-up paths share the one label
// "other" instead of each adding a new one to the metrics.
std::string endpointOf(const std::string& path) {
    for (const char* known : {"/v1/config", "/v1/collect", "/metrics", "/login", "/"})
        if (path == known) return known;
    return "other";
}

std::string jsonAnswer(const nlohmann::json& value) {
    return value.dump() + "\n";
}

// The value of one cookie of a Cookie header, or "".
std::string cookieValue(const std::string& header, const std::string& name) {
    size_t at = 0;
    while (at < header.size()) {
        // The last pair has no semicolon after it: find gives npos, and the minimum turns that
        // into the header's end. In "a=1; b=2" the first pair ends at 3, the second starts at 4
        // with a space that is stripped below.
        const size_t end = std::min(header.find(';', at), header.size());
        std::string pair = header.substr(at, end - at);
        const size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) pair.erase(0, first);
        // Matching the name together with "=" at the pair's start keeps a cookie with a longer
        // name from being taken for this one.
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// What a refused request offered, for the log line: never the token itself.
const char* credentialsOf(const httplib::Request& request) {
    if (request.has_header("Authorization")) return "a wrong operator token";
    if (!cookieValue(request.get_header_value("Cookie"), sessionCookieName).empty())
        return "a stale session cookie";
    return "no operator token";
}

}  // namespace

// experiments_ reads options_, not the parameter, which has been moved from by then; this relies
// on options_ being declared before experiments_ in the class. The storage is held by reference
// and must outlive the server.
LiveOpsServer::LiveOpsServer(Storage& storage, Options options)
    : storage_(storage),
      options_(std::move(options)),
      experiments_(options_.experimentsFile, options_.log),
      http_(std::make_unique<httplib::Server>()) {
    const int threads = options_.threads;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http_->set_payload_max_length(readableBodyBytes);
    // A connection occupies a pool thread while it is served, so these limits keep a slow or
    // silent client from holding one for long.
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->set_keep_alive_max_count(20);
    // Counted as the answer is about to go out, not after (the logger's moment): a client that asks for the
    // metrics right after an answer finds that answer counted.
    http_->set_post_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        metrics_.request(endpointOf(request.path), response.status);
    });

    http_->Get("/v1/config", [this](const httplib::Request& q, httplib::Response& a) { config(q, a); });
    // This form of handler gets the body in pieces through the reader, so the checks below run
    // before or while it arrives, not after httplib has gathered it whole.
    http_->Post("/v1/collect", [this](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        // Compressed bodies are refused before a byte is read: a small one could inflate past the bound.
        if (request.has_header("Content-Encoding") &&
            request.get_header_value("Content-Encoding") != "identity")
            return refuse(response, 415, "encoding", "a compressed body");
        // An announced length over readableBodyBytes is refused unread. A smaller one that is
        // still over maxBodyBytes, or a body with no announced length, is caught by the count in
        // the reader below.
        if (request.has_header("Content-Length") &&
            std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) >
                readableBodyBytes)
            return refuse(response, 413, "too_large", "a body over 1 MiB");
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, size_t length) {
            // Tested before appending, so body never grows past maxBodyBytes. The flag is needed
            // as well: clearing body resets its size, and later pieces would seem to fit again.
            if (tooLarge || body.size() + length > CollectBatch::maxBodyBytes) {
                tooLarge = true;
                body.clear();
                return true;  // read on, dropping it: httplib stops at readableBodyBytes
            }
            body.append(data, length);
            return true;
        });
        // Asked before `read`, because a body that httplib cuts off at readableBodyBytes can also
        // end as a failed read, and 413 is the answer that tells its sender why.
        if (tooLarge) return refuse(response, 413, "too_large", "a body over 1 MiB");
        if (!read) return refuse(response, 400, "unread", "a body that did not arrive whole");
        collect(request, response, body);
    });
    http_->Get("/", [this](const httplib::Request& q, httplib::Response& a) { dashboard(q, a); });
    http_->Post("/login", [this](const httplib::Request& q, httplib::Response& a) { login(q, a); });
    http_->Get("/metrics", [this](const httplib::Request& q, httplib::Response& a) { metricsPage(q, a); });
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the complete
// type to delete it.
LiveOpsServer::~LiveOpsServer() = default;

int LiveOpsServer::bind(const std::string& host, int port) {
    // cpp-httplib listens with a backlog of 5 (built into Debian's library), which a thousand installs
    // connecting at once overflow: their connections wait for SYN retries, a second or more. Listening
    // again on the same socket widens the queue (the kernel caps it at net.core.somaxconn).
    int listening = -1;
    // httplib passes the raw socket to this callback, which notes it for the second listen below.
    // Setting a callback replaces httplib's default one, so SO_REUSEADDR is set here by hand; it
    // lets a restarted server bind while old connections still linger.
    http_->set_socket_options([&listening](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
    const int bound =
        port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (bound > 0 && listening >= 0) ::listen(listening, listenBacklog);
    return bound;
}

bool LiveOpsServer::run() {
    // The order matters: run() sets started_ before it reads stopping_, and stop() sets stopping_
    // before it reads started_. Whichever way the two threads interleave, at least one sees the
    // other's flag, so a stop that races with run() isn't lost.
    started_ = true;
    bool served = true;
    if (!stopping_) served = http_->listen_after_bind();
    // Releases a stop() that is waiting for a loop which never ran or has already ended.
    finished_ = true;
    return served;
}

void LiveOpsServer::stop() {
    // cpp-httplib's stop() does nothing before its loop runs: wait for the loop, unless run() has seen the
    // request (or was never called).
    stopping_ = true;
    // stopping_ is never cleared, so a run() that comes after this returns true at once without
    // serving.
    if (!started_) return;
    while (!http_->is_running() && !finished_) std::this_thread::yield();
    http_->stop();
}

void LiveOpsServer::config(const httplib::Request& request, httplib::Response& response) {
    const std::string install = request.get_param_value("install");
    if (!CollectBatch::isInstallId(install))
        return refuse(response, 400, "install", "a config fetch without a valid install id");
    // The set and the time are each taken once, so the exposures recorded and the settings sent
    // agree even if the file is reloaded or an experiment starts in between.
    const std::shared_ptr<const ExperimentSet> set = experiments_.current();
    const int64_t at = now();
    // Exposures are written before the settings go out. If that fails the install gets a 503 and
    // no settings, so it doesn't play a variant from this answer that the statistics have no
    // exposure for.
    try {
        for (const Experiment& experiment : set->experiments) {
            if (!experiment.runsAt(at)) continue;
            if (const Variant* variant = Assignment::variantOf(experiment, install))
                storage_.recordExposure(experiment.name, variant->name, install, at);
        }
    } catch (const StorageUnavailable& e) {
        say(std::string("server: config not served: ") + e.what());
        response.status = 503;
        response.set_content(jsonAnswer({{"error", "the database is unavailable"}}), "application/json");
        return;
    }
    nlohmann::json answer = nlohmann::json::object();
    for (const auto& [key, value] : Assignment::settingsFor(*set, install, at)) {
        // Whole numbers as the operator wrote them: 60, not 60.0.
        if (std::trunc(value) == value && std::abs(value) < 9e15)
            answer[key] = static_cast<int64_t>(value);
        else
            answer[key] = value;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(jsonAnswer(answer), "application/json");
}

void LiveOpsServer::collect(const httplib::Request& request, httplib::Response& response,
                            const std::string& body) {
    // A wrong key in the header is refused before the body is parsed; a key inside the batch can
    // be checked only afterwards. When the header is present it decides alone and the batch's own
    // key isn't looked at.
    const bool keyInHeader = request.has_header("X-Write-Key");
    if (keyInHeader && !ServerKeys::matches(options_.keys.writeKey, request.get_header_value("X-Write-Key")))
        return refuse(response, 401, "write_key", "a batch with a wrong write key");
    std::string problem;
    std::optional<CollectBatch> batch = CollectBatch::parse(body, &problem);
    if (!batch) return refuse(response, 400, "malformed", "a malformed batch: " + problem);
    if (!keyInHeader && (!batch->writeKey || !ServerKeys::matches(options_.keys.writeKey, *batch->writeKey)))
        return refuse(response, 401, "write_key",
                      batch->writeKey ? "a batch with a wrong write key" : "a batch without the write key");

    // The steady clock isn't moved by changes to the system time. Failed stores are timed too, so
    // a database that hangs before it fails shows up in the metrics.
    const auto began = std::chrono::steady_clock::now();
    Storage::Result result;
    try {
        result = storage_.storeBatch(*batch, now());
    } catch (const StorageUnavailable& e) {
        metrics_.storeSeconds(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        say(std::string("server: batch not stored: ") + e.what());
        metrics_.reject("unavailable");
        response.status = 503;
        response.set_header("Retry-After", "5");
        response.set_content(jsonAnswer({{"error", "the database is unavailable"}}), "application/json");
        return;
    }
    metrics_.storeSeconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    switch (result.outcome) {
        case Storage::Outcome::Stored:
            metrics_.batch("stored", result.storedEvents);
            response.set_content(jsonAnswer({{"stored", result.storedEvents}}), "application/json");
            break;
        // No status is set, so this goes out as 200 like a stored batch: a client that resends
        // after losing the first answer sees success.
        case Storage::Outcome::Duplicate:
            metrics_.batch("duplicate", 0);
            response.set_content(jsonAnswer({{"stored", 0}, {"duplicate", true}}), "application/json");
            break;
        case Storage::Outcome::Conflict:
            metrics_.batch("conflict", 0);
            say("server: batch refused (409): install " + LogText::shown(batch->install) + " stream " +
                batch->stream + " range " + std::to_string(batch->from) + "-" + std::to_string(batch->to) +
                " overlaps stored ranges without matching them");
            response.status = 409;
            response.set_content(jsonAnswer({{"error", "the range overlaps stored ranges"}}),
                                 "application/json");
            break;
    }
}

void LiveOpsServer::dashboard(const httplib::Request& request, httplib::Response& response) {
    // Both headers are set ahead of the operator check so that the login form and the 503 carry
    // them too.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src data:");
    if (!isOperator(request)) {
        metrics_.reject("operator_token");
        say(std::string("server: dashboard refused: ") + credentialsOf(request));
        response.status = 401;
        response.set_content(Dashboard::loginPage(false), "text/html; charset=utf-8");
        return;
    }
    try {
        // The temporary pointer from current() lives until this whole statement ends, which keeps
        // the set alive while the page is drawn. Content is set only after page() has returned, so
        // a failure midway sends no half-drawn page.
        response.set_content(Dashboard::page(storage_, *experiments_.current(), now()),
                             "text/html; charset=utf-8");
    } catch (const StorageUnavailable& e) {
        say(std::string("server: dashboard not drawn: ") + e.what());
        response.status = 503;
        response.set_content("the database is unavailable\n", "text/plain");
    }
}

void LiveOpsServer::login(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    if (!ServerKeys::matches(options_.keys.operatorToken, request.get_param_value("token"))) {
        say("server: dashboard login refused: wrong operator token");
        metrics_.reject("operator_token");
        response.status = 401;
        response.set_content(Dashboard::loginPage(true), "text/html; charset=utf-8");
        return;
    }
    // The cookie holds a value derived from the token, not the token: any server of the deployment can
    // check it, and a stolen cookie doesn't give the token away.
    response.set_header("Set-Cookie", std::string(sessionCookieName) + "=" + sessionCookie() +
                                          "; Path=/; HttpOnly; SameSite=Strict");
    // 303 makes the browser fetch the dashboard with a GET, so reloading it doesn't post the token
    // again.
    response.status = 303;
    response.set_header("Location", "/");
}

void LiveOpsServer::metricsPage(const httplib::Request& request, httplib::Response& response) {
    if (!isOperator(request)) {
        metrics_.reject("operator_token");
        say(std::string("server: metrics refused: ") + credentialsOf(request));
        response.status = 401;
        // Names the scheme expected, for clients such as a Prometheus scraper that send a header
        // and have no use for the login form.
        response.set_header("WWW-Authenticate", "Bearer");
        return;
    }
    response.set_content(metrics_.text(), "text/plain; version=0.0.4");
}

// A Bearer header decides alone: if its token is wrong, the cookie isn't tried. Without one, or
// with another scheme, the session cookie is compared with the value login() hands out.
bool LiveOpsServer::isOperator(const httplib::Request& request) const {
    const std::string authorization = request.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    if (authorization.rfind(bearer, 0) == 0)
        return ServerKeys::matches(options_.keys.operatorToken, authorization.substr(bearer.size()));
    const std::string cookie = cookieValue(request.get_header_value("Cookie"), sessionCookieName);
    return !cookie.empty() && ServerKeys::matches(Secret(sessionCookie()), cookie);
}

// Computed afresh from the operator token and a fixed text, so no session has to be stored:
// cookies outlast a restart, and changing the token makes the old ones stop matching. Changing the
// text would log everyone out as well.
std::string LiveOpsServer::sessionCookie() const {
    return Sha256::hex(Sha256::hmac(options_.keys.operatorToken.reveal(), "mergearmy dashboard session"));
}

// The reason becomes the metrics label, so it should come from a small fixed set. The line goes
// both to the log and back to the client, so it must not hold a key or token.
void LiveOpsServer::refuse(httplib::Response& response, int status, const std::string& reason,
                           const std::string& line) {
    metrics_.reject(reason);
    say("server: refused (" + std::to_string(status) + "): " + line);
    response.status = status;
    response.set_content(jsonAnswer({{"error", line}}), "application/json");
}

void LiveOpsServer::say(const std::string& line) const {
    if (options_.log) options_.log(line);
}

// Exposure times, receipt times and the choice of running experiments all come from here, so a
// clock given in the options moves them together.
int64_t LiveOpsServer::now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
