#pragma once
// A small JSON array kept in a file of the writable directory, replaced atomically on every write.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace host {

/// Reads and writes one JSON array file. Not locked: the owner serialises access.
class JsonArrayFile {
  public:
    /// Largest file read; anything larger is treated as damaged.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;
    /// The array file at `path`.
    explicit JsonArrayFile(std::string path);
    /// The array: empty when the file is missing, nothing when it is not a JSON array (damaged).
    std::optional<nlohmann::json> read() const;
    /// Renames a damaged file aside under a name of its own ("<path>.damaged-<epochseconds>"), so that every
    /// damaged copy is kept.
    void setAside() const;
    /// Writes `array` atomically and durably; invalid UTF-8 in strings is replaced. False on failure.
    bool write(const nlohmann::json& array) const;

  private:
    std::string path_;
};

}  // namespace host
