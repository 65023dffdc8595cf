#pragma once
// Store page addresses, built only from ids that cannot change what the address points at.

#include <optional>
#include <string>

namespace host {

/// Validates store ids and builds store page URLs from them.
class StoreLinks {
  public:
    /// Longest id accepted; store package ids are far shorter.
    static constexpr size_t kMaxIdLength = 255;
    /// True for 1..kMaxIdLength characters, each an ASCII letter, digit, '_' or '.'.
    static bool isValidId(const std::string& id);
    /// The store page of `packageId`, or nothing when the id is not valid.
    static std::optional<std::string> packagePage(const std::string& packageId);
    /// The store page of the maker `developerId`, or nothing when the id is not valid.
    static std::optional<std::string> developerPage(const std::string& developerId);
};

}  // namespace host
