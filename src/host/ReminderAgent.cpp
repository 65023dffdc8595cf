#include "host/ReminderAgent.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "host/FileLock.h"
#include "host/HostBuildSettings.h"

namespace host {
namespace {

std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string fileIn(const std::string& dir, const char* name) {
    return (std::filesystem::path(dir) / name).string();
}

std::optional<FileLock> takeAgentLock(const std::string& path) {
    auto lock = FileLock::tryAcquire(path);
    if (lock) lock->writeNote(std::to_string(::getpid()) + "\n");
    return lock;
}

// True when the inotify events in `buffer` name the schedule file.
bool namesSchedule(const char* buffer, ssize_t length) {
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::strcmp(event->name, ReminderAgent::kScheduleFile) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return false;
}

}  // namespace

ReminderAgent::ReminderAgent(const std::string& dataDir)
    : dataDir_(dataDir),
      lockPath_(fileIn(dataDir, kLockFile)),
      schedule_(fileIn(dataDir, kScheduleFile)),
      notifier_("Kavo", build::kDesktopEntryId) {}

int ReminderAgent::run() {
    auto lock = takeAgentLock(lockPath_);
    if (!lock) return 0;  // another agent serves the directory: the usual case when the game asks twice
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0 ||
        ::inotify_add_watch(inotifyFd, dataDir_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
        std::fprintf(stderr, "kavo: cannot watch %s: %s\n", dataDir_.c_str(), std::strerror(errno));
        if (inotifyFd >= 0) ::close(inotifyFd);
        return 1;
    }
    for (;;) {
        const auto pending = schedule_.list();
        if (pending.empty()) {
            lock.reset();
            if (!keepServingAfterEmpty()) break;
            lock = takeAgentLock(lockPath_);
            if (!lock) break;  // another agent took over
            continue;
        }
        const auto now = nowMilliseconds();
        if (deliverDue(pending, now / 1000) == Delivery::Failed) {
            waitForChange(inotifyFd, kRetryMilliseconds);
            continue;
        }
        waitForChange(inotifyFd, sleepMilliseconds(schedule_.list(), nowMilliseconds()));
    }
    ::close(inotifyFd);
    return 0;
}

// The game writes its plan before it checks for an agent, so a plan written while this agent was giving up
// is seen here, or the game finds the lock free and starts a new agent.
bool ReminderAgent::keepServingAfterEmpty() {
    return !schedule_.list().empty();
}

ReminderAgent::Delivery ReminderAgent::deliverDue(const std::vector<ScheduledNotification>& pending,
                                                  std::int64_t nowSeconds) {
    // Reminders missed while the machine was off come due together: the same text is shown once.
    std::set<std::string> shown;
    for (const auto& row : pending) {
        if (row.due > nowSeconds) continue;
        if (!shown.count(row.message)) {
            if (auto failure = notifier_.show(row.message); !failure.empty()) {
                // Said once per kind of failure, not every retry.
                if (failure != lastFailure_) std::fprintf(stderr, "kavo: reminder not shown: %s\n", failure.c_str());
                lastFailure_ = failure;
                return Delivery::Failed;
            }
            lastFailure_.clear();
            shown.insert(row.message);
        }
        schedule_.removeDelivered(row);
    }
    return Delivery::Done;
}

int ReminderAgent::sleepMilliseconds(const std::vector<ScheduledNotification>& pending, std::int64_t nowMs) const {
    std::int64_t sleep = kMaxSleepMilliseconds;
    for (const auto& row : pending) sleep = std::min(sleep, row.due * 1000 - nowMs);
    return static_cast<int>(std::max<std::int64_t>(sleep, 0));
}

void ReminderAgent::waitForChange(int inotifyFd, int milliseconds) const {
    const auto until = nowMilliseconds() + milliseconds;
    for (;;) {
        const auto left = until - nowMilliseconds();
        if (left <= 0) return;
        pollfd watched{inotifyFd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left)) <= 0) continue;  // timeout ends the loop; EINTR retries
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        for (ssize_t n; (n = ::read(inotifyFd, buffer, sizeof buffer)) > 0;) changed = changed || namesSchedule(buffer, n);
        if (changed) return;
    }
}

}  // namespace host
