#pragma once
// `kavo --reminder-agent`: shows the desktop host's scheduled reminders as desktop notifications at their
// times, also while the game is closed.
//
// The game only writes the schedule file (NotificationSchedule); the agent sleeps until the next due
// reminder, shows it through the notification service and removes it from the file. It wakes when the file
// changes (inotify), so a cancelled or re-planned series is dropped at once, and at least once a minute, so
// that a changed clock or a suspended machine is noticed. One agent per data directory (a lock); the agent
// ends when nothing is left to show. The game starts it when it schedules a reminder (ReminderAgentLauncher),
// and the desktop session starts it at login (the package's autostart entry).

#include <cstdint>
#include <string>

#include "host/DesktopNotifier.h"
#include "host/NotificationSchedule.h"

namespace host {

/// The reminder agent of one data directory.
class ReminderAgent {
  public:
    /// The lock file in the data directory; it holds the serving agent's process id.
    static constexpr const char* kLockFile = "reminder-agent.lock";
    /// The schedule file the desktop host writes in the data directory.
    static constexpr const char* kScheduleFile = "notifications.json";
    /// Longest sleep, so that a changed wall clock is noticed.
    static constexpr int kMaxSleepMilliseconds = 60 * 1000;
    /// Wait before trying again when the notification service could not be reached.
    static constexpr int kRetryMilliseconds = 30 * 1000;

    /// The agent of the data directory `dataDir` (it must exist).
    explicit ReminderAgent(const std::string& dataDir);
    /// Serves the schedule until it is empty. 0 also when another agent already serves the directory;
    /// 1 when the directory cannot be watched.
    int run();

  private:
    enum class Delivery { Done, Failed };
    Delivery deliverDue(const std::vector<ScheduledNotification>& pending, std::int64_t nowSeconds);
    int sleepMilliseconds(const std::vector<ScheduledNotification>& pending, std::int64_t nowMs) const;
    bool keepServingAfterEmpty();
    void waitForChange(int inotifyFd, int milliseconds) const;

    std::string dataDir_;
    std::string lockPath_;
    NotificationSchedule schedule_;
    DesktopNotifier notifier_;
    std::string lastFailure_;
};

}  // namespace host
