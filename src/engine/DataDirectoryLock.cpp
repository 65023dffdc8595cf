/*
 * Takes an exclusive lock on a file inside the directory without waiting, and keeps either the
 * open descriptor, which stands for the lock until the destructor closes it, or a message saying
 * why there is none.
 */
#include "engine/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataDirectoryLock::DataDirectoryLock(const std::string& dir) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem_ = "cannot use the data directory " + dir + ": " + std::strerror(errno);
        return;
    }
    // flock belongs to the open file: the kernel drops it when the process ends, even by a kill.
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // The message is built before the descriptor is closed, since close() may overwrite errno.
        problem_ = errno == EWOULDBLOCK ? "another copy of the game is already using the data directory " + dir
                                        : "cannot lock the data directory " + dir + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
