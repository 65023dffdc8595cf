#include "engine/HttpClient.h"

#include <curl/curl.h>

#include "engine/HttpRules.h"

// One worker thread drives every transfer through curl's multi interface: requests run side by side, so a
// hanging server never holds up the next request, there is exactly one thread to join at shutdown, and
// aborting means removing the transfers from the multi handle, which takes effect at once, whatever the
// server does.

namespace engine {
namespace {

using http::deliver;
using http::hasAllowedScheme;
using http::isHttps;
using http::positiveMillis;
using http::postFailure;

constexpr long kMaxRedirects = 3;
constexpr int kIdlePollMs = 1000;

// Never undone: clients come and go at any time, and the process end frees what curl holds.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequest request;
    Completion done;
    CURL* easy = nullptr;
    std::string body;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer(HttpRequest req, Completion callback) : request(std::move(req)), done(std::move(callback)) {}
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
    }

    // Stops at the size limit even when the server sent no length or a false one.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        if (transfer->body.size() + bytes > transfer->request.maxBodyBytes) {
            transfer->bodyTooLarge = true;
            return 0;
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    bool configure() {
        easy = curl_easy_init();
        if (easy == nullptr) return false;
        // A downgrade from https to plain http by redirect would undo the certificate check.
        const char* redirectProtocols = isHttps(request.url) ? "https" : "http,https";
        bool ok =
            curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, positiveMillis(request.connectTimeout)) ==
                CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, positiveMillis(request.totalTimeout)) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes)) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_USERAGENT, "Kavo/" KAVO_VERSION_NAME) == CURLE_OK;
        if (ok && !request.caFile.empty()) {
            ok = curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str()) == CURLE_OK;
        }
        return ok;
    }

    HttpResponse result(CURLcode code) {
        HttpResponse response;
        response.tag = request.tag;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        if (code != CURLE_OK) {
            response.error = failureText(code);
            return response;
        }
        response.body = std::move(body);
        response.succeeded = response.statusCode >= 200 && response.statusCode <= 299;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
        return response;
    }

    std::string failureText(CURLcode code) const {
        if (bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            return http::bodyTooLargeText(request.maxBodyBytes);
        }
        return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        stopping_ = true;
        return;
    }
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    shutdown();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void HttpClient::get(HttpRequest request, Completion done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            incoming_.push_back(std::make_unique<Transfer>(std::move(request), std::move(done)));
            curl_multi_wakeup(multi_);
            return;
        }
    }
    postFailure(std::move(done), "HTTP client is shut down", std::move(request.tag));
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (!worker_.joinable()) return;
    curl_multi_wakeup(multi_);
    worker_.join();
    // The worker is gone, so its transfers are ours to abort; their callbacks are destroyed here, unrun.
    for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
    active_.clear();
    incoming_.clear();
}

void HttpClient::run() {
    while (adoptIncoming()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        finishDone();
        curl_multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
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
    if (!transfer->configure() || curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        postFailure(std::move(transfer->done), "could not start the request",
                    std::move(transfer->request.tag));
        return;
    }
    void* easy = transfer->easy;
    active_.emplace(easy, std::move(transfer));
}

void HttpClient::finishDone() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
    }
}

void HttpClient::finish(void* easy, int result) {
    auto it = active_.find(easy);
    if (it == active_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active_.erase(it);
    curl_multi_remove_handle(multi_, easy);
    deliver(std::move(transfer->done), transfer->result(static_cast<CURLcode>(result)));
}

}  // namespace engine
