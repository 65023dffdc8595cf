/*
 * Keeps a JSON array on disk: callers read it whole, change their copy and write it all back,
 * first moving aside a file that read() rejects.
 */
#include "host/JsonArrayFile.h"

#include <filesystem>

#include "engine/DurableFile.h"
#include "host/AtomicFile.h"

namespace host {

JsonArrayFile::JsonArrayFile(std::string path) : path_(std::move(path)) {}

std::optional<nlohmann::json> JsonArrayFile::read() const {
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) return nlohmann::json::array();
    const auto content = AtomicFile::read(path_, kMaxBytes);
    if (!content) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value; that is not an array, so the
    // next check rejects malformed text too.
    auto parsed = nlohmann::json::parse(*content, nullptr, false);
    if (!parsed.is_array()) return std::nullopt;
    return parsed;
}

void JsonArrayFile::setAside() const {
    engine::DurableFile::moveDamagedAside(path_);
}

bool JsonArrayFile::write(const nlohmann::json& array) const {
    return AtomicFile::write(path_,
                             array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace host
