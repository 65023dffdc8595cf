#pragma once
// A lock shared between processes: an flock on a small file of its own, so that atomic renames of the
// file it guards never break it.

#include <optional>
#include <string>

namespace host {

/// Holds an exclusive flock on a lock file until destroyed. Two holders never coexist, whether in one
/// process or in two; the kernel drops the lock when its holder dies.
class FileLock {
  public:
    /// Waits for the lock on `path` (created when missing); nothing when the file cannot be opened.
    static std::optional<FileLock> acquire(const std::string& path);
    /// Takes the lock on `path` only if nobody holds it; nothing when held elsewhere or unopenable.
    static std::optional<FileLock> tryAcquire(const std::string& path);
    /// Replaces the lock file's text, e.g. with the holder's process id for whoever wants to find it.
    void writeNote(const std::string& text) const;

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    static std::optional<FileLock> lock(const std::string& path, bool wait);
    int fd_ = -1;
};

}  // namespace host
