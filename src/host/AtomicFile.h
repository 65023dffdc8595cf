#pragma once
// Small files that must never be seen half-written, even after a crash or power loss.

#include <optional>
#include <string>

namespace host {

/// Whole-file reads and atomic, durable whole-file replacement (through the engine's DurableFile).
class AtomicFile {
  public:
    /// The whole file, or nothing when it cannot be opened or is larger than `maxBytes`.
    static std::optional<std::string> read(const std::string& path, size_t maxBytes);
    /// Replaces `path` with `content` (a uniquely named temporary file, flushed, renamed over `path`, the
    /// folder flushed). False (and `path` untouched) on any failure.
    static bool write(const std::string& path, const std::string& content);
};

}  // namespace host
