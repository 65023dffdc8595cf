#pragma once
// A private temporary directory for one fuzzing process, made on first use.

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

/// The directory, with a trailing slash.
inline const std::string& fuzzDir() {
    static const std::string dir = [] {
        std::string pattern = "/tmp/kavo-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern.data())) + "/";
    }();
    return dir;
}

/// Writes `size` bytes as the whole file `path`.
inline void writeWhole(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}
