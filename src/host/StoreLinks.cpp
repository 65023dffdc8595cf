/*
 * Builds store page addresses by appending an id to a fixed base; both page methods go through
 * pageFor, which yields nothing for an id that isValidId refuses.
 */
#include "host/StoreLinks.h"

#include <algorithm>

#include "host/HostBuildSettings.h"

namespace host {
namespace {

// Leaves out '/', '?', '&', '#' and '%', so an id cannot add a path, a parameter or an escape.
bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::optional<std::string> pageFor(const char* base, const std::string& id) {
    if (!StoreLinks::isValidId(id)) return std::nullopt;
    return std::string(base) + id;
}

}  // namespace

bool StoreLinks::isValidId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), isIdCharacter);
}

std::optional<std::string> StoreLinks::packagePage(const std::string& packageId) {
    return pageFor(build::kStoreDetailsUrl, packageId);
}

std::optional<std::string> StoreLinks::developerPage(const std::string& developerId) {
    return pageFor(build::kStoreDeveloperUrl, developerId);
}

}  // namespace host
