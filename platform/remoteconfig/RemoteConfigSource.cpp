#include "platform/remoteconfig/RemoteConfigSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <httplib.h>
#endif

#include "platform/engine/Log.h"

namespace {

using Answer = RemoteConfigSource::Answer;

constexpr time_t connectTimeoutSeconds = 2;
constexpr time_t transferTimeoutSeconds = 3;
constexpr double defaultRetryAfterSeconds = 60;
constexpr double maxRetryAfterSeconds = 24 * 3600;

bool hasPrefix(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

Answer errorAnswer(std::string problem) {
    return {Answer::Kind::Error, {}, 0, std::move(problem)};
}

Answer documentAnswer(const std::string& text) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return errorAnswer("the answer is not JSON");
    if (!document.is_object()) return errorAnswer("the answer is not a JSON object");
    return {Answer::Kind::Document, std::move(document), 0, ""};
}

// Retry-After in whole seconds; an HTTP date or junk falls back to a minute.
double retryAfterSeconds(const std::string& header) {
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), seconds);
    if (header.empty() || ec != std::errc() || end != header.data() + header.size() || seconds < 0)
        return defaultRetryAfterSeconds;
    return std::min(static_cast<double>(seconds), maxRetryAfterSeconds);
}

#ifdef __EMSCRIPTEN__
// The browser's fetch: asynchronous, completed on the main thread between frames.
struct BrowserFetch {
    std::function<void(Answer)> done;
};

std::string responseHeader(emscripten_fetch_t* fetch, const std::string& wanted) {
    const size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string raw(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
    std::string value;
    char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str());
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

Answer browserAnswer(emscripten_fetch_t* fetch) {
    // Status 0: the browser got no answer (no connection, a time-out, or a cross-origin refusal).
    if (fetch->status == 0) return errorAnswer("could not reach the server");
    if (fetch->status == 429)
        return {Answer::Kind::Throttled, {}, retryAfterSeconds(responseHeader(fetch, "retry-after")), ""};
    if (fetch->status != 200) return errorAnswer("HTTP status " + std::to_string(fetch->status));
    return documentAnswer(std::string(fetch->data, static_cast<size_t>(fetch->numBytes)));
}

void browserFetchEnded(emscripten_fetch_t* fetch) {
    std::unique_ptr<BrowserFetch> job(static_cast<BrowserFetch*>(fetch->userData));
    Answer answer = browserAnswer(fetch);
    emscripten_fetch_close(fetch);
    try {
        job->done(std::move(answer));
    } catch (const std::exception& e) {
        Log::write(std::string("remoteconfig: handling an answer failed: ") + e.what());
    }
}

void startBrowserFetch(const std::string& url, std::function<void(Answer)> done) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>((connectTimeoutSeconds + transferTimeoutSeconds) * 1000);
    attr.onsuccess = browserFetchEnded;
    attr.onerror = browserFetchEnded;
    attr.userData = new BrowserFetch{std::move(done)};
    emscripten_fetch(&attr, url.c_str());
}

Answer fetchHttp(const std::string&) {
    return errorAnswer("a page fetches http(s) addresses only asynchronously");
}
#else
std::string transportProblem(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection:
            return "could not connect to the server";
        case httplib::Error::ConnectionTimeout:
            return "the server did not accept the connection in time";
        case httplib::Error::Read:
            return "the server's answer did not arrive in time";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            return "the secure connection failed";
        default:
            return "the request failed (" + httplib::to_string(error) + ")";
    }
}

Answer fetchHttp(const std::string& url) {
    const size_t hostStart = url.find("://") + 3;
    const size_t pathStart = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string path = url.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (path.empty() || path[0] != '/') path = "/" + path;

    httplib::Client client(url.substr(0, pathStart));
    client.set_connection_timeout(connectTimeoutSeconds);
    client.set_read_timeout(transferTimeoutSeconds);
    client.set_write_timeout(transferTimeoutSeconds);
    client.set_follow_location(true);
    const httplib::Result result = client.Get(path);
    if (!result) return errorAnswer(transportProblem(result.error()));
    if (result->status == 429)
        return {Answer::Kind::Throttled, {}, retryAfterSeconds(result->get_header_value("Retry-After")), ""};
    if (result->status != 200) return errorAnswer("HTTP status " + std::to_string(result->status));
    return documentAnswer(result->body);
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

Answer fetchFile(const std::string& url) {
    std::string path = url.substr(std::string("file://").size());
    if (hasPrefix(path, "localhost/")) path = path.substr(std::string("localhost").size());
    path = percentDecoded(path);
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(path, ec)) return errorAnswer("cannot read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return documentAnswer(text.str());
}

}  // namespace

bool RemoteConfigSource::supports(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "file://"})
        if (hasPrefix(url, scheme) && url.size() > std::string(scheme).size()) return true;
    return false;
}

Answer RemoteConfigSource::fetch(const std::string& url) {
    try {
        if (hasPrefix(url, "file://")) return fetchFile(url);
        return fetchHttp(url);
    } catch (const std::exception& e) {
        // e.g. an https address where the HTTP library was built without TLS.
        return errorAnswer(std::string("the request failed (") + e.what() + ")");
    } catch (...) {
        return errorAnswer("the request failed");
    }
}

void RemoteConfigSource::fetch(const std::string& url, std::function<void(Answer)> done) {
#ifdef __EMSCRIPTEN__
    if (!hasPrefix(url, "file://")) {
        startBrowserFetch(url, std::move(done));
        return;
    }
#endif
    done(fetch(url));
}
