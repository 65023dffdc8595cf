#pragma once
// The desktop's local notifications: a schedule kept in a JSON file so that it outlives the process.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace host {

/// One scheduled notification.
struct ScheduledNotification {
    std::string key;       ///< The game's notification key.
    int id = 0;            ///< The game's notification id; key and id together name the notification.
    std::string message;   ///< The text shown (UTF-8).
    std::int64_t due = 0;  ///< When it is due, in seconds since the Unix epoch.
    /// Field-wise equality.
    bool operator==(const ScheduledNotification&) const = default;
};

/// The schedule file: a JSON array of {"key", "id", "message", "due"} objects. Every change rewrites the
/// file atomically under a lock on "<file>.lock", so that the game and the reminder agent, two processes,
/// never lose each other's changes. Thread-safe. A file that cannot be read as a schedule is kept aside
/// as "<file>.damaged" when the next change is written.
class NotificationSchedule {
  public:
    /// A schedule kept in the file `path` (created on the first change).
    explicit NotificationSchedule(std::string path);
    /// Adds the notification, replacing one with the same key and id. False when the file could not be
    /// written.
    bool add(const ScheduledNotification& notification);
    /// Removes the notification `key`/`id`, if scheduled. False when the file could not be written.
    bool cancel(const std::string& key, int id);
    /// Removes `delivered` if it is still scheduled exactly so; a notification planned anew in the meantime
    /// stays. False when the file could not be written.
    bool removeDelivered(const ScheduledNotification& delivered);
    /// Every scheduled notification, soonest first (ties by key, then id).
    std::vector<ScheduledNotification> list() const;
    /// The schedule file.
    const std::string& path() const { return path_; }

  private:
    template <typename Change>
    bool change(Change&& apply);
    std::vector<ScheduledNotification> loadForChange() const;
    bool save(const std::vector<ScheduledNotification>& rows) const;

    std::string path_;
    mutable std::mutex mutex_;
};

}  // namespace host
