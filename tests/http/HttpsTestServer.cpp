/*
 * Runs a Python server as a child process, with a certificate that openssl makes for the run. The
 * constructor goes through directory, certificate, server and port line in that order and stops at
 * the first step that fails. The failing step puts its reason in error_, and an empty error_ is
 * what started() reports as success. The destructor undoes whatever part was reached, going by the
 * -1 and empty defaults of the members.
 */
#include "HttpsTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Waits for `pid` to exit within `limit`; true when it exited with status 0.
bool waitForExit(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the child still runs, so the loop can keep
        // to `limit`; a plain waitpid would block for as long as the child lives.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    if (waitForExit(pid, std::chrono::seconds(2))) return;
    // SIGKILL can be neither caught nor ignored, so the unbounded wait after it does not depend on
    // the child's cooperation.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

pid_t spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions) {
    // posix_spawnp wants mutable char pointers, so argv points into the strings of `args`, a copy
    // that lives until the call returns. The null pointer at the end marks the end of the list.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

HttpsTestServer::HttpsTestServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kavo-https-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot make a temporary directory";
        return;
    }
    // Set only once the directory exists, because the destructor deletes whatever directory_
    // names.
    directory_ = pattern;
    // The result of readPorts() can be dropped, since a failure there has already filled error_.
    if (makeCertificate() && startServer()) readPorts();
}

HttpsTestServer::~HttpsTestServer() {
    if (stdinFd_ >= 0) close(stdinFd_);
    if (stdoutFd_ >= 0) close(stdoutFd_);
    if (pid_ > 0) endProcess(pid_);
    if (!directory_.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of the destructor.
        std::filesystem::remove_all(directory_, ignored);
    }
}

std::string HttpsTestServer::httpsUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
}

std::string HttpsTestServer::httpUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::string HttpsTestServer::silentUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(silentPort_) + path;
}

bool HttpsTestServer::makeCertificate() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = spawn({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-keyout", directory_ + "/key.pem", "-out", caFile()},
                      &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) {
        error_ = "cannot run openssl";
        return false;
    }
    if (!waitForExit(pid, std::chrono::seconds(20))) {
        endProcess(pid);
        error_ = "openssl could not make a certificate";
        return false;
    }
    return true;
}

bool HttpsTestServer::startServer() {
    int toServer[2];
    int fromServer[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; only the copies made by dup2 on
    // descriptors 0 and 1 survive. If the child inherited the write end of its own stdin, it would
    // never see end of file there.
    if (pipe2(toServer, O_CLOEXEC) != 0) {
        error_ = "cannot make a pipe";
        return false;
    }
    if (pipe2(fromServer, O_CLOEXEC) != 0) {
        close(toServer[0]);
        close(toServer[1]);
        error_ = "cannot make a pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toServer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], STDOUT_FILENO);
    pid_ = spawn({"python3", KAVO_TEST_DATA_DIR "/https_test_server.py", "--cert", caFile(), "--key",
                  directory_ + "/key.pem", "--lifetime", "120"},
                 &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(toServer[0]);
    // With the parent's copy of the write end closed, a server that exits early shows up as end of
    // file in readPorts().
    close(fromServer[1]);
    // The server reads its stdin until end of file, so it ends when this process does, however it ends.
    stdinFd_ = toServer[1];
    stdoutFd_ = fromServer[0];
    if (pid_ < 0) {
        error_ = "cannot run python3";
        return false;
    }
    return true;
}

bool HttpsTestServer::readPorts() {
    std::string line;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // The line may arrive in pieces, so chunks are gathered up to the newline. One deadline covers
    // them all, and each poll gets only the time left.
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{stdoutFd_, POLLIN, 0};
        char chunk[64];
        ssize_t got =
            left > 0 && poll(&readable, 1, int(left)) == 1 ? read(stdoutFd_, chunk, sizeof chunk) : 0;
        // Zero stands for a timeout, a failed poll or end of file alike; the error text includes
        // what had arrived by then.
        if (got <= 0) {
            error_ = "the server printed no ports: " + line;
            return false;
        }
        line.append(chunk, size_t(got));
    }
    // The order is HTTPS, HTTP, silent: "40001 40002 40003" gives httpsPort_ 40001 and silentPort_
    // 40003.
    if (std::sscanf(line.c_str(), "%d %d %d", &httpsPort_, &httpPort_, &silentPort_) != 3) {
        error_ = "unexpected server output: " + line;
        return false;
    }
    return true;
}
