/*
 * Turns one address into an Answer: a parsed JSON object, a throttle with a wait in seconds, or an
 * error with text for the log. The blocking fetch picks the file or HTTP path by prefix. Natively,
 * HTTP is a loop of single requests, one per redirect hop, under one deadline that a watchdog
 * thread enforces. In a browser, HTTP goes through an asynchronous request whose callback builds
 * the Answer. A 200 body and a file's text both end in documentAnswer, so they meet the same JSON
 * limits. No state outlives a request.
 */
#include "platform/remoteconfig/RemoteConfigSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include "platform/net/TransportProblem.h"
#endif

#include "platform/engine/Log.h"
#include "platform/net/HttpAddress.h"
#include "platform/os/RegularFile.h"
#include "platform/remoteconfig/RemoteValue.h"

namespace {

using Answer = RemoteConfigSource::Answer;
using Limits = RemoteConfigSource::Limits;
using SteadyClock = std::chrono::steady_clock;

constexpr double defaultRetryAfterSeconds = 60;
// Caps the wait, so one answer cannot hold fetches off for more than a day.
constexpr double maxRetryAfterSeconds = 24 * 3600;

bool hasPrefix(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can only match at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

std::string answerTooLarge(const Limits& limits) {
    return "the answer is larger than " + std::to_string(limits.json.maxBytes) + " bytes";
}

Answer errorAnswer(std::string problem) {
    return {Answer::Kind::Error, {}, 0, std::move(problem)};
}

Answer documentAnswer(const std::string& text, const JsonLimits& limits) {
    std::string problem;
    std::optional<nlohmann::json> document = JsonReader::parse(text, limits, &problem);
    if (!document) {
        // Matches the wording of JsonReader's problem text, so the two must change together.
        // Whatever follows the prefix is dropped from the log text.
        if (hasPrefix(problem, "not valid JSON")) return errorAnswer("the answer is not JSON");
        return errorAnswer("the answer is refused: " + problem);
    }
    // An array or a bare number is valid JSON too, but readers of a Document answer rely on
    // getting an object.
    if (!document->is_object()) return errorAnswer("the answer is not a JSON object");
    return {Answer::Kind::Document, std::move(*document), 0, ""};
}

// Retry-After in whole seconds; an HTTP date or junk falls back to a minute.
double retryAfterSeconds(const std::string& header) {
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), seconds);
    // The number must fill the whole header: "120" gives 120, while "1.5" stops at the dot and
    // gives 60. A number too large for long long also gives 60, whereas "100000" parses and is
    // capped to 86400.
    if (header.empty() || ec != std::errc() || end != header.data() + header.size() || seconds < 0)
        return defaultRetryAfterSeconds;
    return std::min(static_cast<double>(seconds), maxRetryAfterSeconds);
}

#ifdef __EMSCRIPTEN__
// The browser's fetch: asynchronous, completed on the main thread between frames.
struct BrowserFetch {
    // Carries what the callback needs, because the caller's stack is gone by the time the browser
    // answers.
    std::function<void(Answer)> done;
    Limits limits;
};

// Returns the first header whose lower-cased name equals wanted, so wanted itself must be lower
// case. An absent header gives an empty string, which retryAfterSeconds turns into its default.
std::string responseHeader(emscripten_fetch_t* fetch, const std::string& wanted) {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string raw(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    std::string value;
    char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str());
    // The unpacked array alternates name and value and ends with a null entry.
    for (char** at = pairs; at && at[0] && at[1]; at += 2) {
        std::string name = at[0];
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == wanted) {
            value = at[1];
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            break;
        }
    }
    emscripten_fetch_free_unpacked_response_headers(pairs);
    return value;
}

Answer browserAnswer(emscripten_fetch_t* fetch, const Limits& limits) {
    // Status 0: the browser got no answer (no connection, a time-out, or a cross-origin refusal).
    if (fetch->status == 0) return errorAnswer("could not reach the server");
    if (fetch->status == 429)
        return {Answer::Kind::Throttled, {}, retryAfterSeconds(responseHeader(fetch, "retry-after")), ""};
    if (fetch->status != 200) return errorAnswer("HTTP status " + std::to_string(fetch->status));
    // The browser has already loaded the whole body here, so this limits what gets copied and
    // parsed, not what is downloaded.
    if (fetch->numBytes > limits.json.maxBytes) return errorAnswer(answerTooLarge(limits));
    return documentAnswer(std::string(fetch->data, static_cast<size_t>(fetch->numBytes)), limits.json);
}

void browserFetchEnded(emscripten_fetch_t* fetch) {
    // Takes back ownership of the object startBrowserFetch allocated; it is freed on every way out
    // of this function.
    std::unique_ptr<BrowserFetch> job(static_cast<BrowserFetch*>(fetch->userData));
    Answer answer = browserAnswer(fetch, job->limits);
    // Closing frees the body and headers, so the answer has to be built first.
    emscripten_fetch_close(fetch);
    // The caller is the browser's C callback, which has no handler for a C++ exception.
    try {
        job->done(std::move(answer));
    } catch (const std::exception& e) {
        Log::write(std::string("remoteconfig: handling an answer failed: ") + e.what());
    }
}

void startBrowserFetch(const std::string& url, const Limits& limits, std::function<void(Answer)> done) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser's time-out covers the whole fetch, as the deadline does natively.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, limits.deadlineSeconds) * 1000);
    // Both outcomes share one callback: a 429 or 404 arrives as an error, and browserAnswer sorts
    // the cases by status.
    attr.onsuccess = browserFetchEnded;
    attr.onerror = browserFetchEnded;
    attr.userData = new BrowserFetch{std::move(done), limits};
    emscripten_fetch(&attr, url.c_str());
}

Answer fetchHttp(const std::string&, const Limits&) {
    return errorAnswer("a page fetches http(s) addresses only asynchronously");
}
#else
constexpr double connectTimeoutSeconds = 2;
constexpr time_t transferTimeoutSeconds = 3;
constexpr int maxRedirects = 5;

// Stops a request that is still running at the deadline. httplib's own timeouts only bound each read, so a
// server that sends a byte now and then would hold the request forever without this.
class Watchdog {
  public:
    // The client is held by reference and must outlive the watchdog. ask() declares the client
    // first, so even when the request throws, the watchdog's thread is joined before the client is
    // destroyed.
    Watchdog(httplib::Client& client, SteadyClock::time_point deadline)
        : thread_([this, &client, deadline] { watch(client, deadline); }) {}
    ~Watchdog() { finish(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The request has returned: stop watching. True when the watchdog had to cut it off.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        // finish() runs twice in ask(), once directly and once from the destructor; the second
        // time there is nothing left to join. The join also lets expired_ be read without the
        // mutex, since its only writer has ended.
        if (thread_.joinable()) thread_.join();
        return expired_;
    }

  private:
    void watch(httplib::Client& client, SteadyClock::time_point deadline) {
        std::unique_lock lock(mutex_);
        // Returns true only when done_ was set; a deadline already past gives false at once and
        // goes on to cut the request off.
        if (changed_.wait_until(lock, deadline, [this] { return done_; })) return;
        expired_ = true;
        // A stop that comes while the connection is still being made does nothing, so repeat it until the
        // request gives up.
        while (!done_) {
            // The mutex is released around stop() so that finish() can set done_ meanwhile.
            lock.unlock();
            client.stop();
            lock.lock();
            changed_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool expired_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

// The address a redirect's Location names, seen from the address that answered.
std::string resolve(const std::string& location, const std::string& from) {
    if (location.find("://") != std::string::npos) return location;
    const HttpAddress base = HttpAddress::split(from);
    if (hasPrefix(location, "//")) return base.origin.substr(0, base.origin.find("://") + 1) + location;
    if (hasPrefix(location, "/")) return base.origin + location;
    const std::string folder = base.path.substr(0, base.path.find_last_of('/', base.path.find('?')) + 1);
    return base.origin + folder + location;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request, no redirects followed. Only a 200 answer's body is read, and only up to the size limit.
struct Exchange {
    // Stays 0 when no response headers arrived, which lets fetchHttp tell a transport failure from
    // an HTTP refusal.
    int status = 0;
    std::string retryAfter, location, body;
    bool tooLarge = false;
    bool expired = false;
    httplib::Error error = httplib::Error::Success;
};

Exchange ask(const std::string& url, const Limits& limits, SteadyClock::time_point deadline) {
    const HttpAddress address = HttpAddress::split(url);
    httplib::Client client(address.origin);
    const double left = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
    // The connection may use what is left of the deadline, between 1 ms and 2 s: 7 s left gives 2
    // s, 0.5 s left gives 0 s and 500000 microseconds. The lower bound keeps the value positive
    // when the deadline has passed.
    const auto connectMicros = static_cast<time_t>(std::clamp(left, 0.001, connectTimeoutSeconds) * 1e6);
    client.set_connection_timeout(connectMicros / 1000000, connectMicros % 1000000);
    client.set_read_timeout(transferTimeoutSeconds);
    client.set_write_timeout(transferTimeoutSeconds);
    // fetchHttp follows redirects itself, so that each new address is checked before it is asked.
    client.set_follow_location(false);

    Exchange exchange;
    const size_t maxBytes = limits.json.maxBytes;
    Watchdog watchdog(client, deadline);
    const httplib::Result result = client.Get(
        address.path, httplib::Headers{},
        [&](const httplib::Response& response) {
            // Copied here because returning false below cancels the request, and the result then
            // carries an error instead of the response.
            exchange.status = response.status;
            exchange.retryAfter = response.get_header_value("Retry-After");
            exchange.location = response.get_header_value("Location");
            return response.status == 200;
        },
        [&](const char* data, size_t length) {
            // Checked before appending, so body never grows past maxBytes; a body of exactly
            // maxBytes is accepted.
            if (exchange.body.size() + length > maxBytes) {
                exchange.tooLarge = true;
                return false;
            }
            exchange.body.append(data, length);
            return true;
        });
    exchange.expired = watchdog.finish();
    if (!result) exchange.error = result.error();
    return exchange;
}

Answer fetchHttp(std::string url, const Limits& limits) {
    // Fixed once before the loop, so all hops share the same time budget.
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(std::max(0.0, limits.deadlineSeconds)));
    // Hop 0 is the original address, so at most six requests are made; a redirect from the sixth
    // ends the loop.
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        // Checked before a client is built for it, here and after each redirect: the client must never see
        // an address beyond its bounds.
        if (const std::string why = HttpAddress::problem(url); !why.empty())
            return errorAnswer((hop == 0 ? "the address " : "the server redirected to an address that ") +
                               why);
        const Exchange exchange = ask(url, limits, deadline);
        // Comes first because a cut-off request may still hold a status and part of a body.
        if (exchange.expired) {
            return errorAnswer("no complete answer within " +
                               RemoteValue::fromNumber(limits.deadlineSeconds).text + " s");
        }
        if (exchange.tooLarge) return errorAnswer(answerTooLarge(limits));
        if (exchange.status == 429)
            return {Answer::Kind::Throttled, {}, retryAfterSeconds(exchange.retryAfter), ""};
        // A redirect without a Location has nowhere to go and is reported below as a plain HTTP
        // status.
        if (isRedirect(exchange.status) && !exchange.location.empty()) {
            url = resolve(exchange.location, url);
            if (!HttpAddress::isHttp(url))
                return errorAnswer("the server redirected to an address that is not http(s)");
            continue;
        }
        // Tested before the transport error: ask() cancels the body of any status but 200, so such
        // an answer carries an error as well, and the status says more. A 200 whose transfer broke
        // off is caught by the next test.
        if (exchange.status != 0 && exchange.status != 200)
            return errorAnswer("HTTP status " + std::to_string(exchange.status));
        if (exchange.error != httplib::Error::Success)
            return errorAnswer(transportProblem(exchange.error, "server"));
        return documentAnswer(exchange.body, limits.json);
    }
    return errorAnswer("too many redirects");
}
#endif

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A malformed or cut-off escape is kept as it stands: "%41%2" gives "A%2". Decoded output
        // is not scanned again, so "%2541" gives "%41".
        const bool escape =
            text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0;
        if (escape) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

Answer fetchFile(const std::string& url, const Limits& limits) {
    std::string path = url.substr(std::string("file://").size());
    if (hasPrefix(path, "localhost/")) path = path.substr(std::string("localhost").size());
    path = percentDecoded(path);
    std::string problem;
    std::optional<std::string> text = RegularFile::read(path, limits.json.maxBytes, &problem);
    if (!text)
        return errorAnswer(problem == "cannot be read" ? "cannot read the file" : "the file " + problem);
    return documentAnswer(*text, limits.json);
}

}  // namespace

bool RemoteConfigSource::supports(const std::string& url) {
    // A bare scheme with nothing after it is refused, and the comparison is case-sensitive.
    for (const char* scheme : {"http://", "https://", "file://"})
        if (hasPrefix(url, scheme) && url.size() > std::string(scheme).size()) return true;
    return false;
}

Answer RemoteConfigSource::fetch(const std::string& url, const Limits& limits) {
    // Every failure becomes an Error answer here, which is how the promise never to throw is kept.
    try {
        if (hasPrefix(url, "file://")) return fetchFile(url, limits);
        return fetchHttp(url, limits);
    } catch (const std::exception& e) {
        // e.g. an https address where the HTTP library was built without TLS.
        return errorAnswer(std::string("the request failed (") + e.what() + ")");
    } catch (...) {
        return errorAnswer("the request failed");
    }
}

void RemoteConfigSource::fetch(const std::string& url, const Limits& limits,
                               std::function<void(Answer)> done) {
#ifdef __EMSCRIPTEN__
    if (!hasPrefix(url, "file://")) {
        startBrowserFetch(url, limits, std::move(done));
        return;
    }
#endif
    // Here done runs before this call returns, and an exception it throws reaches the caller.
    done(fetch(url, limits));
}
