#pragma once
// Starts tests/data/https_test_server.py on loopback with a certificate made for this run, and stops it.

#include <sys/types.h>
#include <string>

/// A loopback HTTPS and HTTP server process owned by the test; the destructor always ends it.
class HttpsTestServer {
  public:
    /// Makes a self-signed certificate in a fresh temporary directory and starts the server; check started().
    HttpsTestServer();
    /// Ends the server process and removes the temporary directory.
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    /// True when the server listens on all its ports.
    bool started() const { return error_.empty(); }
    /// Why the server did not start.
    const std::string& error() const { return error_; }
    /// https://127.0.0.1:<port> followed by `path`.
    std::string httpsUrl(const std::string& path) const;
    /// http://127.0.0.1:<port> followed by `path`.
    std::string httpUrl(const std::string& path) const;
    /// https://127.0.0.1:<port> followed by `path`, on a port that accepts connections and never answers.
    std::string silentUrl(const std::string& path) const;
    /// The PEM file of the server's certificate, to trust it as the only CA.
    std::string caFile() const { return directory_ + "/cert.pem"; }

  private:
    bool makeCertificate();
    bool startServer();
    bool readPorts();

    std::string directory_;
    std::string error_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    int httpsPort_ = 0;
    int httpPort_ = 0;
    int silentPort_ = 0;
};
