/*
 * Keeps ranked scores in a JSON file that is read afresh on each call, so the object holds no
 * entries in between. post() loads the entries, adds one, sorts, trims each board and rewrites the
 * whole file; entries() and text() go through load(), which sorts but does not write. The public
 * methods take the one mutex, which covers post()'s whole read-change-write. Sorting comes first
 * because trimming and text() rely on a board's entries being adjacent, best first.
 */
#include "host/LocalLeaderboard.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <sstream>

#include "host/JsonArrayFile.h"

namespace host {
namespace {

// contains() guards each [], which needs the key to exist on a const object; a score of 1.5 fails
// the integer check.
bool isEntry(const nlohmann::json& item) {
    return item.is_object() && item.contains("board") && item["board"].is_string() &&
           item.contains("score") && item["score"].is_number_integer() && item.contains("time") &&
           item["time"].is_number_integer();
}

// The entries of the file, or nothing when the file or any entry in it is damaged.
std::optional<std::vector<LeaderboardEntry>> readEntries(const JsonArrayFile& file) {
    const auto array = file.read();
    if (!array) return std::nullopt;
    std::vector<LeaderboardEntry> entries;
    for (const auto& item : *array) {
        if (!isEntry(item)) return std::nullopt;
        entries.push_back(
            {item["board"].get<std::string>(), item["score"].get<int>(), item["time"].get<std::int64_t>()});
    }
    return entries;
}

void sortBestFirst(std::vector<LeaderboardEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.board != b.board) return a.board < b.board;
        if (a.score != b.score) return a.score > b.score;
        return a.time < b.time;
    });
}

// Keeps the first kMaxEntriesPerBoard entries of each board; `entries` must be sorted.
void trimBoards(std::vector<LeaderboardEntry>& entries) {
    std::vector<LeaderboardEntry> kept;
    size_t rank = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Ranks count from 0 and restart when the board changes: boards a, a, b get 0, 1, 0, and a
        // board's 101st entry has rank 100 and is dropped.
        rank = (i > 0 && entries[i].board == entries[i - 1].board) ? rank + 1 : 0;
        if (rank < LocalLeaderboard::kMaxEntriesPerBoard) kept.push_back(entries[i]);
    }
    entries.swap(kept);
}

std::string localTimeText(std::int64_t time) {
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string path) : path_(std::move(path)) {}

bool LocalLeaderboard::post(const std::string& board, int score, std::int64_t time) {
    std::lock_guard lock(mutex_);
    const JsonArrayFile file(path_);
    auto entries = readEntries(file);
    if (!entries) {
        file.setAside();
        entries.emplace();
    }
    entries->push_back({board, score, time});
    sortBestFirst(*entries);
    // The new score itself may be dropped here; post() still returns true when the write succeeds.
    trimBoards(*entries);
    auto array = nlohmann::json::array();
    for (const auto& entry : *entries) {
        array.push_back({{"board", entry.board}, {"score", entry.score}, {"time", entry.time}});
    }
    return file.write(array);
}

std::vector<LeaderboardEntry> LocalLeaderboard::entries() const {
    std::lock_guard lock(mutex_);
    return load();
}

std::string LocalLeaderboard::text(const std::string& board) const {
    std::lock_guard lock(mutex_);
    std::ostringstream out;
    std::string currentBoard;
    size_t rank = 0;
    for (const auto& entry : load()) {
        if (!board.empty() && entry.board != board) continue;
        // A rank of 0 means nothing is printed yet, so the first heading appears even if its board
        // id is empty like currentBoard.
        if (rank == 0 || entry.board != currentBoard) {
            out << entry.board << "\n";
            currentBoard = entry.board;
            rank = 0;
        }
        out << "  " << ++rank << ". " << entry.score << "  " << localTimeText(entry.time) << "\n";
    }
    return rank == 0 ? "No scores yet.\n" : out.str();
}

// The caller must hold mutex_. A damaged file reads as empty and stays in place; only post() moves
// it.
std::vector<LeaderboardEntry> LocalLeaderboard::load() const {
    auto entries = readEntries(JsonArrayFile(path_)).value_or(std::vector<LeaderboardEntry>{});
    sortBestFirst(entries);
    return entries;
}

}  // namespace host
