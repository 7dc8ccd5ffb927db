#include "platform/analytics/FetchPoster.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/engine/Log.h"

namespace {

// What one post needs until the browser ends it. A fetch in flight is never closed early: this
// Emscripten's close leaves the browser's request running, and its end would then write to freed memory.
struct Job {
    std::string body;
    std::string contentType;
    std::function<void(const HttpPoster::Answer&)> done;
    std::shared_ptr<unsigned> generation;
    unsigned startedIn = 0;
};

bool hasPrefix(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

HttpPoster::Answer answerOf(const emscripten_fetch_t* fetch, bool succeeded) {
    const int status = fetch->status;
    if (succeeded) return {status, ""};
    // A status of 0 means no answer reached the page: no connection, a time-out, or a collector that does
    // not allow this page's origin. A 2xx here comes from a request that ended before its answer did.
    if (status == 0 || (status >= 200 && status <= 299) || status > 999)
        return {0, "the collector could not be reached, or did not answer in time"};
    return {status, ""};
}

void ended(emscripten_fetch_t* fetch, bool succeeded) {
    std::unique_ptr<Job> job(static_cast<Job*>(fetch->userData));
    const HttpPoster::Answer answer = answerOf(fetch, succeeded);
    emscripten_fetch_close(fetch);
    if (*job->generation != job->startedIn) return;  // dropped
    try {
        job->done(answer);
    } catch (...) {
        // The browser's event loop must not see it.
        Log::write("analytics: handling the collector's answer failed");
    }
}

void succeeded(emscripten_fetch_t* fetch) {
    ended(fetch, true);
}

void failed(emscripten_fetch_t* fetch) {
    ended(fetch, false);
}

}  // namespace

FetchPoster::~FetchPoster() {
    dropAll();
}

bool FetchPoster::available() {
    return EM_ASM_INT({ return globalThis.XMLHttpRequest ? 1 : 0; }) != 0;
}

void FetchPoster::post(const std::string& url, const std::string& body, const std::string& contentType,
                       std::function<void(const Answer&)> done) {
    if (!hasPrefix(url, "http://") && !hasPrefix(url, "https://")) {
        done({0, "the collector address is not http:// or https://"});
        return;
    }
    auto job = std::make_unique<Job>();
    job->body = body;
    job->contentType = contentType;
    job->done = std::move(done);
    job->generation = generation_;
    job->startedIn = *generation_;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    // Straight to the network: no look in, or store to, Emscripten's IndexedDB cache of downloads. Only the
    // status counts, so the answer's body is not copied into the program's memory (no LOAD_TO_MEMORY); what
    // the browser itself holds of it ends with the time-out.
    attr.attributes = EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds_ * 1000);
    const char* headers[] = {"Content-Type", job->contentType.c_str(), nullptr};
    attr.requestHeaders = headers;  // copied by emscripten_fetch
    attr.requestData = job->body.data();
    attr.requestDataSize = job->body.size();
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.userData = job.release();
    emscripten_fetch(&attr, url.c_str());
}

void FetchPoster::dropAll() {
    ++*generation_;
}
