#include "host/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace host {
namespace {

bool isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// Why xdg-open's wait status means that no browser took the page; empty for success.
std::string failureOfExitStatus(int status) {
    if (WIFSIGNALED(status)) return std::string("xdg-open was killed by signal ") + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status)) return "xdg-open ended abnormally";
    switch (WEXITSTATUS(status)) {
        case 0:
            return {};
        case 3:
            return "no web browser was found (xdg-open exit status 3)";
        case 4:
            return "the web browser failed to start (xdg-open exit status 4)";
        case 127:
            return "xdg-open could not run (exit status 127)";
        default:
            return "xdg-open failed with exit status " + std::to_string(WEXITSTATUS(status));
    }
}

}  // namespace

void UrlOpener::open(const std::string& url, Outcome outcome) {
    if (!isWebAddress(url)) {
        outcome("not a web address: " + url);
        return;
    }
    // The address is one argument of its own: no shell ever reads it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); rc != 0) {
        outcome("cannot open " + url + ": xdg-open could not be started (" + std::strerror(rc) +
                "; it comes with the xdg-utils package)");
        return;
    }
    // xdg-open may wait for the browser to close: its exit status is awaited away from the caller.
    std::thread([pid, url, outcome = std::move(outcome)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const auto failure = failureOfExitStatus(status);
        outcome(failure.empty() ? failure : "cannot open " + url + ": " + failure);
    }).detach();
}

}  // namespace host
