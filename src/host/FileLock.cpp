/*
 * Opens a lock file and holds an exclusive flock through its descriptor; closing the descriptor
 * gives the lock up. An object whose fd_ is -1 has been moved from and owns nothing.
 */
#include "host/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host {

std::optional<FileLock> FileLock::acquire(const std::string& path) {
    return lock(path, true);
}

std::optional<FileLock> FileLock::tryAcquire(const std::string& path) {
    return lock(path, false);
}

std::optional<FileLock> FileLock::lock(const std::string& path, bool wait) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    int rc;
    do {
        // A signal can interrupt the waiting flock, which is then asked again; with LOCK_NB a lock
        // held elsewhere fails at once with EWOULDBLOCK and ends the loop.
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

void FileLock::writeNote(const std::string& text) const {
    if (::ftruncate(fd_, 0) != 0) return;
    // A note is a courtesy to readers: a short write leaves a short note, nothing worse.
    [[maybe_unused]] auto written = ::pwrite(fd_, text.data(), text.size(), 0);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Closing the old descriptor releases the lock held so far.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace host
