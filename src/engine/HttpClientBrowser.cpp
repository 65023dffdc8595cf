#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/HttpClient.h"
#include "engine/HttpRules.h"

// The browser build's client: every request is a browser fetch whose callbacks the browser runs on the main
// thread between frames, so no frame waits on the network. The browser checks certificates against its own
// store (caFile is for the desktop tests) and follows redirects itself; a secure page refuses plain http.
// This emscripten's emscripten_fetch_close() frees a transfer without stopping its request, whose later
// events would then write into freed memory, so a transfer is always aborted in the browser before it is
// closed.

namespace engine {
namespace {

// Stops the browser's request for emscripten fetch `id`; its handlers see no further event.
EM_JS(void, abortBrowserRequest, (unsigned id), {
    var request = Fetch.xhrs[id - 1];
    if (request) request.abort();
});

}  // namespace

struct HttpClient::Transfer {
    HttpRequest request;
    Completion done;
    HttpClient* client = nullptr;
    emscripten_fetch_t* fetch = nullptr;

    Transfer(HttpRequest req, Completion callback, HttpClient* owner)
        : request(std::move(req)), done(std::move(callback)), client(owner) {}
    ~Transfer() { close(); }

    void close() {
        if (fetch == nullptr) return;
        // The request's own events end here; emscripten_fetch_close() then only frees.
        abortBrowserRequest(fetch->id);
        emscripten_fetch_close(fetch);
        fetch = nullptr;
    }

    // Counts what arrived so far and what the server announced, so a body over the limit is never all read.
    bool bodyTooLarge(const emscripten_fetch_t* progress) const {
        const auto limit = static_cast<uint64_t>(request.maxBodyBytes);
        return progress->totalBytes > limit || progress->dataOffset + progress->numBytes > limit;
    }

    HttpResponse result(const emscripten_fetch_t* finished) const {
        HttpResponse response;
        response.tag = request.tag;
        if (finished->numBytes > request.maxBodyBytes) {
            response.error = http::bodyTooLargeText(request.maxBodyBytes);
            return response;
        }
        // Status 0: no answer (network error, refused by the browser, time-out).
        response.statusCode = finished->status;
        if (response.statusCode == 0) {
            response.error = "no response (network error or time-out)";
            return response;
        }
        response.body.assign(finished->data, static_cast<std::size_t>(finished->numBytes));
        response.succeeded = response.statusCode >= 200 && response.statusCode <= 299;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
        return response;
    }

    // The browser may report a failure before emscripten_fetch() has returned the transfer's handle.
    static Transfer* of(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        transfer->fetch = fetch;
        return transfer;
    }

    static void onFinished(emscripten_fetch_t* fetch) {
        Transfer* transfer = of(fetch);
        transfer->client->finish(transfer, 0);
    }

    static void onProgress(emscripten_fetch_t* fetch) {
        Transfer* transfer = of(fetch);
        if (transfer->bodyTooLarge(fetch)) transfer->client->finish(transfer, 1);
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

// The browser runs the transfers: there is no worker to start.
HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    shutdown();
}

// The browser build has a single thread, so no lock is needed.
void HttpClient::get(HttpRequest request, Completion done) {
    if (stopping_) {
        http::postFailure(std::move(done), "HTTP client is shut down", std::move(request.tag));
        return;
    }
    start(std::make_unique<Transfer>(std::move(request), std::move(done), this));
}

void HttpClient::shutdown() {
    stopping_ = true;
    // Each transfer aborts its request as it goes; the callbacks are destroyed unrun.
    active_.clear();
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
    if (!http::hasAllowedScheme(transfer->request.url)) {
        http::postFailure(std::move(transfer->done), "only http and https addresses are fetched",
                          std::move(transfer->request.tag));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // REPLACE: always from the network, never from emscripten's IndexedDB copy of an earlier answer.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    // The browser has one time-out for the whole request; the connection's own is inside it.
    attr.timeoutMSecs = static_cast<unsigned long>(http::positiveMillis(transfer->request.totalTimeout));
    attr.onsuccess = &Transfer::onFinished;
    attr.onerror = &Transfer::onFinished;
    attr.onprogress = &Transfer::onProgress;
    Transfer* raw = transfer.get();
    attr.userData = raw;
    // Kept before the request starts, for a failure reported before emscripten_fetch() returns; such a
    // transfer is finished and closed by then.
    active_.emplace(raw, std::move(transfer));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw->request.url.c_str());
    if (active_.count(raw) != 0) raw->fetch = fetch;
}

// `result` is 1 when the body went over the limit while arriving, 0 when the request ended by itself.
void HttpClient::finish(void* key, int result) {
    auto it = active_.find(key);
    if (it == active_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active_.erase(it);
    HttpResponse response;
    if (result != 0) {
        response.tag = transfer->request.tag;
        response.error = http::bodyTooLargeText(transfer->request.maxBodyBytes);
    } else {
        response = transfer->result(transfer->fetch);
    }
    http::deliver(std::move(transfer->done), std::move(response));
}

}  // namespace engine
