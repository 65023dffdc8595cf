#pragma once
// Whole-file replacement that survives a crash or power cut at any moment: the file is either the old one
// or the new one, whole. Any thread; writers of the same path need no coordination (each uses its own
// temporary file), the last rename wins.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Atomic, durable writes and the setting aside of damaged files.
class DurableFile {
  public:
    /// Replaces `path` with `bytes`: writes a uniquely named temporary file beside it, flushes it to disk,
    /// renames it over `path` and flushes the folder. False, with `path` untouched, on any failure.
    static bool replace(const std::string& path, std::string_view bytes);
    /// The same, with the content written by `writeContent` into the open temporary file's descriptor
    /// (which it must not close); a false answer abandons the write.
    static bool replaceWith(const std::string& path, const std::function<bool(int fd)>& writeContent);
    /// Writes all of `bytes` to `fd`, retrying interrupted and partial writes.
    static bool writeAll(int fd, std::string_view bytes);
    /// Flushes the folder that holds `path`, so that a rename or a new name in it is on disk.
    static bool syncFolderOf(const std::string& path);

    /// The name a damaged `path` is kept under: "<path>.damaged-<epochseconds>", with "-2", "-3" ...
    /// appended when an earlier copy already has it.
    static std::string damagedName(const std::string& path);
    /// Renames a damaged `path` aside to damagedName(); false when it could not be moved.
    static bool moveDamagedAside(const std::string& path);
    /// Keeps a durable copy of `bytes`, the damaged content of `path`, under damagedName() (for a file that
    /// stays in use with its readable part); false when the copy could not be written.
    static bool copyDamagedAside(const std::string& path, std::string_view bytes);
};

}  // namespace engine
