/*
 * Each replacement runs through replaceWith(): fill a temporary file, sync it, rename it over the
 * target, then sync the folder. replace() and copyDamagedAside() feed it bytes through writeAll().
 * The data must be on disk before the rename, or a crash could leave the real name pointing at
 * incomplete content.
 */
#include "engine/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

namespace {

int fsyncRetrying(int fd) {
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

std::string folderOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    // A bare name such as "save.dat" has an empty parent path, which open() cannot take; "." is
    // the folder it lies in.
    return dir.empty() ? "." : dir;
}

}  // namespace

bool DurableFile::writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // If 4 of 10 bytes are taken, the next call starts at offset 4 and asks for the remaining
        // 6.
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        // Zero counts as failure too, since a write that makes no progress would loop forever.
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

bool DurableFile::syncFolderOf(const std::string& path) {
    int fd;
    do fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool synced = fsyncRetrying(fd) == 0;
    ::close(fd);
    return synced;
}

bool DurableFile::replace(const std::string& path, std::string_view bytes) {
    return replaceWith(path, [bytes](int fd) { return writeAll(fd, bytes); });
}

bool DurableFile::replaceWith(const std::string& path, const std::function<bool(int fd)>& writeContent) {
    if (path.empty()) return false;
    // A name of its own per write: two writers of one path must never write into the same temporary file.
    std::string temporary = path + ".tmp-XXXXXX";
    // mkstemp() replaces the X's in place, so from here on `temporary` holds the real file name.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool written = writeContent(fd) && fsyncRetrying(fd) == 0;
    // close() stands first so that the descriptor is released even after a failed write; its own
    // error also fails the replacement.
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return syncFolderOf(path);
}

std::string DurableFile::damagedName(const std::string& path) {
    const std::string base = path + ".damaged-" + std::to_string(std::time(nullptr));
    std::string candidate = base;
    std::error_code ec;
    // An error while checking makes exists() return false, which ends the search with the current
    // candidate.
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool DurableFile::moveDamagedAside(const std::string& path) {
    if (std::rename(path.c_str(), damagedName(path).c_str()) != 0) return false;
    syncFolderOf(path);
    return true;
}

bool DurableFile::copyDamagedAside(const std::string& path, std::string_view bytes) {
    return replace(damagedName(path), bytes);
}

}  // namespace engine
