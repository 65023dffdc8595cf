#include "host/JsonArrayFile.h"

#include <cstdio>
#include <filesystem>

#include "host/AtomicFile.h"

namespace host {

JsonArrayFile::JsonArrayFile(std::string path) : path_(std::move(path)) {}

std::optional<nlohmann::json> JsonArrayFile::read() const {
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) return nlohmann::json::array();
    const auto content = AtomicFile::read(path_, kMaxBytes);
    if (!content) return std::nullopt;
    auto parsed = nlohmann::json::parse(*content, nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    return parsed;
}

void JsonArrayFile::setAside() const {
    const std::string aside = path_ + ".damaged";
    std::rename(path_.c_str(), aside.c_str());
}

bool JsonArrayFile::write(const nlohmann::json& array) const {
    return AtomicFile::write(path_,
                             array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace host
