/*
 * Reads a small file whole into memory and leaves replacement to engine::DurableFile.
 */
#include "host/AtomicFile.h"

#include <filesystem>
#include <fstream>

#include "engine/DurableFile.h"

namespace host {

std::optional<std::string> AtomicFile::read(const std::string& path, size_t maxBytes) {
    std::error_code error;
    // With an error_code, a missing file gives an error here instead of an exception.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content(size, '\0');
    in.read(content.data(), static_cast<std::streamsize>(size));
    // If the file shrank after its size was taken, this drops the unfilled '\0' tail.
    content.resize(static_cast<size_t>(in.gcount()));
    return content;
}

bool AtomicFile::write(const std::string& path, const std::string& content) {
    return engine::DurableFile::replace(path, content);
}

}  // namespace host
