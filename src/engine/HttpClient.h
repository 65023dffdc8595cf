#pragma once
// HTTP(S) GET requests that run off the main thread and answer on it.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct CurlLibrary;

/// What to fetch and within which limits.
struct HttpRequest {
    /// Address to fetch; only http:// and https:// are accepted.
    std::string url;
    /// Longest time to establish the connection, TLS handshake included; at least 1 ms.
    std::chrono::milliseconds connectTimeout{10000};
    /// Longest time for the whole transfer, redirects included; at least 1 ms.
    std::chrono::milliseconds totalTimeout{30000};
    /// Largest body accepted; a larger one aborts the transfer.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    /// PEM file of the only certificates to trust instead of the system store; for tests, empty in
    /// production.
    std::string caFile;
    /// Free text handed back unchanged in the response, so one callback can tell requests apart.
    std::string tag;
};

/// The outcome of one request.
struct HttpResponse {
    /// True only for a complete transfer that ended with a 2xx status.
    bool succeeded = false;
    /// Last HTTP status received, 0 when no response arrived.
    long statusCode = 0;
    /// The body's raw bytes; kept for a complete non-2xx answer, empty when the transfer failed.
    std::string body;
    /// Why the request failed; empty on success.
    std::string error;
    /// The request's tag.
    std::string tag;
};

/// Runs GET requests on one worker thread and hands each result to the main thread.
class HttpClient {
  public:
    /// Called with the result of one request, always on the main thread (through MainThread::post).
    using Completion = std::function<void(const HttpResponse&)>;

    /// The process-wide client; it shuts down at process exit.
    static HttpClient& instance();

    /// Starts a client with its own worker thread.
    HttpClient();
    /// Shuts the client down (see shutdown()).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts fetching `request` and returns at once; `done` runs exactly once on the main thread, unless the
    /// client shuts down first. Safe from any thread. After shutdown, `done` receives a failure.
    void get(HttpRequest request, Completion done);

    /// Aborts every transfer in flight, drops their callbacks unrun (on the calling thread) and joins the
    /// worker; returns promptly however slow the server. Call from one thread; later calls do nothing.
    void shutdown();

  private:
    struct Transfer;

    void run();
    bool startCurl();
    bool adoptIncoming();
    void start(std::unique_ptr<Transfer> transfer);
    void finishDone();
    void finish(void* easy, int result);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    std::string refusal_;  // why requests fail once stopping_
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> active_;
    std::thread worker_;
};

}  // namespace engine
