#pragma once
// The desktop's leaderboard: a local table of posted scores kept in a JSON file.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace host {

/// One posted score.
struct LeaderboardEntry {
    std::string board;      ///< Leaderboard id.
    int score = 0;          ///< The posted score; higher is better.
    std::int64_t time = 0;  ///< When it was posted, in seconds since the Unix epoch.
};

/// The leaderboard file: a JSON array of {"board", "score", "time"} objects, holding at most
/// kMaxEntriesPerBoard best entries per board. Thread-safe within one process. A damaged file is kept
/// aside as "<file>.damaged" when the next score is posted.
class LocalLeaderboard {
  public:
    /// Entries kept per board; lower scores beyond this are dropped.
    static constexpr size_t kMaxEntriesPerBoard = 100;
    /// A leaderboard kept in the file `path` (created on the first post).
    explicit LocalLeaderboard(std::string path);
    /// Adds `score` on `board` posted at `time`. False when the file could not be written.
    bool post(const std::string& board, int score, std::int64_t time);
    /// Every entry, by board id, then best score first, then earliest first.
    std::vector<LeaderboardEntry> entries() const;
    /// The entries as text, one block per board with ranked lines and local times; `board` empty means
    /// every board.
    std::string text(const std::string& board = {}) const;

  private:
    std::vector<LeaderboardEntry> load() const;

    std::string path_;
    mutable std::mutex mutex_;
};

}  // namespace host
