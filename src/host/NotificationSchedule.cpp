/*
 * Stores planned notifications in a JSON file and changes them by rewriting it whole. add(),
 * cancel() and removeDelivered() each hand an edit to change(), which locks, loads, applies and
 * saves. No rows are cached, so a call sees what another process wrote before it. list() takes the
 * mutex but not the file lock, relying on the file being replaced atomically.
 */
#include "host/NotificationSchedule.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "host/FileLock.h"
#include "host/JsonArrayFile.h"

namespace host {
namespace {

nlohmann::json toJson(const ScheduledNotification& row) {
    return {{"key", row.key}, {"id", row.id}, {"message", row.message}, {"due", row.due}};
}

bool isRow(const nlohmann::json& item) {
    return item.is_object() && item.contains("key") && item["key"].is_string() && item.contains("id") &&
           item["id"].is_number_integer() && item.contains("message") && item["message"].is_string() &&
           item.contains("due") && item["due"].is_number_integer();
}

// The rows of the file, or nothing when the file or any row in it is damaged.
std::optional<std::vector<ScheduledNotification>> readRows(const JsonArrayFile& file) {
    const auto array = file.read();
    if (!array) return std::nullopt;
    std::vector<ScheduledNotification> rows;
    for (const auto& item : *array) {
        // One bad row rejects the whole file, so a later change moves it aside instead of silently
        // rewriting it without that row.
        if (!isRow(item)) return std::nullopt;
        rows.push_back({item["key"].get<std::string>(), item["id"].get<int>(),
                        item["message"].get<std::string>(), item["due"].get<std::int64_t>()});
    }
    return rows;
}

bool sameNotification(const ScheduledNotification& row, const std::string& key, int id) {
    return row.key == key && row.id == id;
}

}  // namespace

NotificationSchedule::NotificationSchedule(std::string path) : path_(std::move(path)) {}

bool NotificationSchedule::add(const ScheduledNotification& notification) {
    return change([&](std::vector<ScheduledNotification>& rows) {
        // Erasing first keeps key and id unique: adding the same pair again replaces its message
        // and due time.
        std::erase_if(rows,
                      [&](const auto& row) { return sameNotification(row, notification.key, notification.id); });
        rows.push_back(notification);
    });
}

bool NotificationSchedule::cancel(const std::string& key, int id) {
    return change([&](std::vector<ScheduledNotification>& rows) {
        std::erase_if(rows, [&](const auto& row) { return sameNotification(row, key, id); });
    });
}

bool NotificationSchedule::removeDelivered(const ScheduledNotification& delivered) {
    // Compares all four fields: if a row due at 100 was re-planned for 200, the delivered copy no
    // longer matches and the new row stays.
    return change([&](std::vector<ScheduledNotification>& rows) { std::erase(rows, delivered); });
}

// The mutex orders threads sharing this object, the file lock orders processes. The rows are
// loaded only once both are held, since a change saved between an earlier load and the lock would
// be overwritten. Without the file lock it returns false and leaves the schedule untouched.
template <typename Change>
bool NotificationSchedule::change(Change&& apply) {
    std::lock_guard lock(mutex_);
    const auto fileLock = FileLock::acquire(path_ + ".lock");
    if (!fileLock) return false;
    auto rows = loadForChange();
    apply(rows);
    return save(rows);
}

std::vector<ScheduledNotification> NotificationSchedule::list() const {
    std::lock_guard lock(mutex_);
    auto rows = readRows(JsonArrayFile(path_)).value_or(std::vector<ScheduledNotification>{});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::tie(a.due, a.key, a.id) < std::tie(b.due, b.key, b.id);
    });
    return rows;
}

// Call with both locks held, as it may rename the file; the change then starts from an empty
// schedule.
std::vector<ScheduledNotification> NotificationSchedule::loadForChange() const {
    const JsonArrayFile file(path_);
    auto rows = readRows(file);
    if (rows) return *rows;
    file.setAside();
    return {};
}

bool NotificationSchedule::save(const std::vector<ScheduledNotification>& rows) const {
    auto array = nlohmann::json::array();
    for (const auto& row : rows) array.push_back(toJson(row));
    return JsonArrayFile(path_).write(array);
}

}  // namespace host
