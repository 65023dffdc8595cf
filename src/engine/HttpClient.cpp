/*
 * Requests pass from the calling thread to the worker through incoming_, guarded by mutex_, and
 * then live in active_, which the worker alone touches until shutdown() has joined it. The worker
 * loads curl, then loops: take in new requests, let curl move data, hand finished ones to the main
 * thread, sleep until something happens. Requests that cannot be run are answered with a posted
 * failure. The multi handle is freed last, after every transfer has left it.
 */
#include "engine/HttpClient.h"

#include "engine/CurlLibrary.h"
#include "engine/HttpRules.h"

// One worker thread drives every transfer through curl's multi interface: requests run side by side, so a
// hanging server never holds up the next request, there is exactly one thread to join at shutdown, and
// aborting means removing the transfers from the multi handle, which takes effect at once, whatever the
// server does. The worker also loads libcurl, so the first fetch pays for that off the main thread.

namespace engine {
namespace {

using http::deliver;
using http::hasAllowedScheme;
using http::isHttps;
using http::positiveMillis;
using http::postFailure;

constexpr long kMaxRedirects = 3;
constexpr int kIdlePollMs = 1000;
constexpr const char* kShutDown = "HTTP client is shut down";
constexpr const char* kNoCurl = "HTTP is not available: libcurl could not be loaded";

}  // namespace

// One request from get() until its callback is handed over. curl keeps raw pointers to this object
// and its error buffer, so it must stay at one address while the handle exists; passing it around
// in a unique_ptr keeps it there.
struct HttpClient::Transfer {
    HttpRequest request;
    Completion done;
    const CurlLibrary* curl = nullptr;  // set by the worker, which alone makes and drives the handle
    CURL* easy = nullptr;
    std::string body;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer(HttpRequest req, Completion callback) : request(std::move(req)), done(std::move(callback)) {}
    ~Transfer() {
        if (easy != nullptr) curl->easy_cleanup(easy);
    }

    // Stops at the size limit even when the server sent no length or a false one.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        // A chunk is taken whole or not at all. With a limit of 4194304 and 4194000 bytes held, a
        // chunk of 1000 would make 4195000, so 0 is returned, which curl treats as a write error
        // that ends the transfer.
        if (transfer->body.size() + bytes > transfer->request.maxBodyBytes) {
            transfer->bodyTooLarge = true;
            return 0;
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    bool configure(const CurlLibrary& library) {
        curl = &library;
        easy = curl->easy_init();
        if (easy == nullptr) return false;
        // A downgrade from https to plain http by redirect would undo the certificate check.
        const char* redirectProtocols = isHttps(request.url) ? "https" : "http,https";
        // The first option curl refuses ends the chain, and start() then reports a failure instead
        // of sending the request with a check or limit missing. NOSIGNAL keeps curl from using
        // signals for time-outs, which do not suit a worker thread.
        bool ok =
            curl->easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, positiveMillis(request.connectTimeout)) ==
                CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, positiveMillis(request.totalTimeout)) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes)) ==
                CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl->easy_setopt(easy, CURLOPT_USERAGENT, "Kavo/" KAVO_VERSION_NAME) == CURLE_OK;
        if (ok && !request.caFile.empty()) {
            ok = curl->easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str()) == CURLE_OK;
        }
        return ok;
    }

    HttpResponse result(CURLcode code) {
        HttpResponse response;
        response.tag = request.tag;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        if (code != CURLE_OK) {
            response.error = failureText(code);
            return response;
        }
        // The body is moved out, so this runs once per transfer. A complete 404 keeps its body but
        // has succeeded false and the error "HTTP status 404".
        response.body = std::move(body);
        response.succeeded = response.statusCode >= 200 && response.statusCode <= 299;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
        return response;
    }

    std::string failureText(CURLcode code) const {
        // A refusal by write() comes back as a plain write error, so the flag is needed to name
        // the real cause; the curl code covers a length announced as too large.
        if (bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            return http::bodyTooLargeText(request.maxBodyBytes);
        }
        return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl->easy_strerror(code));
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

// worker_ is declared last in the class, so every member run() uses is initialised before the
// thread starts.
HttpClient::HttpClient() : worker_([this] { run(); }) {}

HttpClient::~HttpClient() {
    shutdown();
    if (multi_ != nullptr) curl_->multi_cleanup(multi_);
}

void HttpClient::get(HttpRequest request, Completion done) {
    std::string refusal;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            incoming_.push_back(std::make_unique<Transfer>(std::move(request), std::move(done)));
            if (multi_ != nullptr) curl_->multi_wakeup(multi_);  // else the worker adopts it once curl is in
            return;
        }
        refusal = refusal_;
    }
    // The request is still whole here, as it is moved from only on the accepted path above.
    postFailure(std::move(done), refusal, std::move(request.tag));
}

void HttpClient::shutdown() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) refusal_ = kShutDown;
        stopping_ = true;
        multi = multi_;
    }
    if (!worker_.joinable()) return;
    // Cuts the worker's poll short, which could otherwise hold up the join for kIdlePollMs. If
    // multi_ was still null, the worker sees stopping_ at its first adoptIncoming() instead.
    if (multi != nullptr) curl_->multi_wakeup(multi);
    worker_.join();
    // The worker is gone, so its transfers are ours to abort; their callbacks are destroyed here, unrun.
    for (auto& [easy, transfer] : active_) curl_->multi_remove_handle(multi_, easy);
    active_.clear();
    incoming_.clear();
}

bool HttpClient::startCurl() {
    const CurlLibrary* curl = CurlLibrary::get();
    void* multi = curl != nullptr ? curl->multi_init() : nullptr;
    std::vector<std::unique_ptr<Transfer>> refused;
    {
        // One lock covers publishing multi_ and, on failure, refusing: a request is either already
        // in incoming_ and answered below, or meets stopping_ in get().
        std::lock_guard lock(mutex_);
        curl_ = curl;
        multi_ = multi;
        if (multi != nullptr) return true;
        if (!stopping_) refusal_ = kNoCurl;
        stopping_ = true;
        refused.swap(incoming_);
    }
    for (auto& transfer : refused) {
        postFailure(std::move(transfer->done), kNoCurl, std::move(transfer->request.tag));
    }
    return false;
}

void HttpClient::run() {
    if (!startCurl()) return;
    while (adoptIncoming()) {
        int running = 0;
        curl_->multi_perform(multi_, &running);
        finishDone();
        // Returns early on socket activity, a curl timer or a wakeup. curl remembers a wakeup sent
        // before the poll begins, so a request queued since adoptIncoming() does not wait out the
        // full second.
        curl_->multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
    }
}

bool HttpClient::adoptIncoming() {
    std::vector<std::unique_ptr<Transfer>> batch;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        batch.swap(incoming_);
    }
    for (auto& transfer : batch) start(std::move(transfer));
    return true;
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
    if (!hasAllowedScheme(transfer->request.url)) {
        postFailure(std::move(transfer->done), "only http and https addresses are fetched",
                    std::move(transfer->request.tag));
        return;
    }
    if (!transfer->configure(*curl_) || curl_->multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        postFailure(std::move(transfer->done), "could not start the request",
                    std::move(transfer->request.tag));
        return;
    }
    void* easy = transfer->easy;
    // curl names a finished transfer by its easy handle, hence the key. Data first moves at the
    // next multi_perform() in run().
    active_.emplace(easy, std::move(transfer));
}

void HttpClient::finishDone() {
    int queued = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &queued)) {
        // finish() removes the handle from the multi handle, which invalidates message, so its
        // fields are passed by value.
        if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    }
}

void HttpClient::finish(void* easy, int result) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active_.erase(it);
    // The handle must leave the multi handle before the Transfer's destructor frees it at the end
    // of this function.
    curl_->multi_remove_handle(multi_, easy);
    deliver(std::move(transfer->done), transfer->result(static_cast<CURLcode>(result)));
}

}  // namespace engine
