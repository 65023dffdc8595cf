#include "host/ReminderAgentLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/FileLock.h"
#include "host/ReminderAgent.h"

namespace host {

std::string ReminderAgentLauncher::currentExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string{} : path.string();
}

bool ReminderAgentLauncher::hasSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

bool ReminderAgentLauncher::ensureRunning(const std::string& program, const std::string& dataDir) {
    // Outside a desktop session (a console, a test, a benchmark) an agent could show nothing: the autostart
    // entry starts it at the next login instead.
    if (!hasSessionBus()) return true;
    {
        // Free lock: no agent. It is let go before the start, or the new agent would find it held.
        auto probe = FileLock::tryAcquire((std::filesystem::path(dataDir) / ReminderAgent::kLockFile).string());
        if (!probe) return true;
    }
    // An exec failure would only show as a missing agent: say it here instead.
    if (::access(program.c_str(), X_OK) != 0) return false;
    return startDetached(program, dataDir);
}

// Fork twice: the intermediate child ends at once and is reaped here, so the agent is adopted by init and
// never becomes the game's zombie. Between fork and exec only async-signal-safe calls, as the game has threads.
bool ReminderAgentLauncher::startDetached(const std::string& program, const std::string& dataDir) {
    std::vector<std::string> args = {program, "--reminder-agent", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t agent = ::fork();
        if (agent == 0) {
            // The game's terminal or pipe, windows, sockets and locks stay with the game, which the agent outlives.
            const int devNull = ::open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2 && devNull >= 0; ++fd) ::dup2(devNull, fd);
            ::close_range(3, ~0U, 0);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(agent < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace host
