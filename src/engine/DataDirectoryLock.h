#pragma once
// One process per data directory: two processes writing the same settings and database would undo each
// other's writes.

#include <string>

namespace engine {

/// An advisory lock on a data directory, held from construction until destruction (or the process's end,
/// however it ends). Main thread.
class DataDirectoryLock {
  public:
    /// Name of the lock file inside the directory.
    static constexpr const char* kFileName = ".lock";

    /// Tries to take the lock of `dir` without waiting; see held() and problem().
    explicit DataDirectoryLock(const std::string& dir);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    /// True when this object holds the lock.
    bool held() const { return fd_ >= 0; }
    /// Why the lock is not held, for a person to read; empty when it is held.
    const std::string& problem() const { return problem_; }

  private:
    int fd_ = -1;
    std::string problem_;
};

}  // namespace engine
