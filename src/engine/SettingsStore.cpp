#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/FileUtils.h"
#include "engine/NumberText.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- Conversions between the stored type and the asked type ----

int intFromDouble(double number) {
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(number);
}

bool boolFromText(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    std::optional<double> number = parseDouble(text);
    return number && *number != 0.0 && !std::isnan(*number);
}

template <typename Wanted, typename Stored>
Wanted convert(const Stored& stored) {
    if constexpr (std::is_same_v<Wanted, Stored>) {
        return stored;
    } else if constexpr (std::is_same_v<Wanted, std::string>) {
        if constexpr (std::is_same_v<Stored, bool>)
            return stored ? "true" : "false";
        else if constexpr (std::is_same_v<Stored, int>)
            return std::to_string(stored);
        else
            return shortestText(stored);
    } else if constexpr (std::is_same_v<Stored, std::string>) {
        if constexpr (std::is_same_v<Wanted, bool>)
            return boolFromText(stored);
        else
            return convert<Wanted>(parseDouble(stored).value_or(0.0));
    } else if constexpr (std::is_same_v<Wanted, bool>) {
        return stored != 0 && !std::isnan(static_cast<double>(stored));
    } else if constexpr (std::is_same_v<Wanted, int>) {
        return intFromDouble(static_cast<double>(stored));
    } else {
        return static_cast<Wanted>(stored);
    }
}

// ---- The file format: {"key": {"type": "int", "value": 3}, ...} ----
// Non-finite numbers are kept as the texts "nan", "inf" and "-inf" (JSON has no literal for them);
// strings that are not valid UTF-8 are kept as hexadecimal bytes under "hex" instead of "value".

bool isValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (ec != std::errc{} || ptr != hex.data() + i + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

template <typename Floating>
json encodeFloating(Floating number) {
    if (std::isfinite(number)) return number;
    return std::isnan(number) ? "nan" : (number > 0 ? "inf" : "-inf");
}

template <typename Floating>
std::optional<Floating> decodeFloating(const json& value) {
    if (value.is_number()) return value.get<Floating>();
    if (value == "nan") return std::numeric_limits<Floating>::quiet_NaN();
    if (value == "inf") return std::numeric_limits<Floating>::infinity();
    if (value == "-inf") return -std::numeric_limits<Floating>::infinity();
    return std::nullopt;
}

template <typename Stored>
json encodeEntry(const Stored& stored) {
    if constexpr (std::is_same_v<Stored, bool>)
        return {{"type", "bool"}, {"value", stored}};
    else if constexpr (std::is_same_v<Stored, int>)
        return {{"type", "int"}, {"value", stored}};
    else if constexpr (std::is_same_v<Stored, float>)
        return {{"type", "float"}, {"value", encodeFloating(stored)}};
    else if constexpr (std::is_same_v<Stored, double>)
        return {{"type", "double"}, {"value", encodeFloating(stored)}};
    else if (isValidUtf8(stored))
        return {{"type", "string"}, {"value", stored}};
    else
        return {{"type", "string"}, {"hex", toHex(stored)}};
}

template <typename Value>
std::optional<Value> decodeEntry(const json& entry) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) return std::nullopt;
    const std::string type = entry["type"];
    if (type == "string" && entry.contains("hex") && entry["hex"].is_string()) {
        std::optional<std::string> bytes = fromHex(entry["hex"]);
        return bytes ? std::optional<Value>(*bytes) : std::nullopt;
    }
    if (!entry.contains("value")) return std::nullopt;
    const json& value = entry["value"];
    if (type == "bool" && value.is_boolean()) return Value(value.get<bool>());
    if (type == "int" && value.is_number_integer() && value >= INT_MIN && value <= INT_MAX)
        return Value(value.get<int>());
    if (type == "string" && value.is_string()) return Value(value.get<std::string>());
    if (type == "float") {
        std::optional<float> number = decodeFloating<float>(value);
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    if (type == "double") {
        std::optional<double> number = decodeFloating<double>(value);
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    return std::nullopt;
}

template <typename Map>
std::string encodeStore(const Map& values) {
    json document = json::object();
    for (const auto& [key, value] : values)
        document[key] = std::visit([](const auto& stored) { return encodeEntry(stored); }, value);
    return document.dump(1, '\t') + "\n";
}

template <typename Map>
std::optional<Map> decodeStore(const std::string& text) {
    json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    Map values;
    for (const auto& [key, entry] : document.items()) {
        auto value = decodeEntry<typename Map::mapped_type>(entry);
        if (!value) return std::nullopt;
        values.emplace(key, std::move(*value));
    }
    return values;
}

// ---- Files ----

struct FileRead {
    bool missing = false;
    std::optional<std::string> bytes;
};

FileRead readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {errno == ENOENT, std::nullopt};
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            return {};
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return {false, std::move(bytes)};
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// Makes a rename in `dir` survive a power cut.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Replaces `path` with `bytes` so that a crash at any moment leaves either the old or the new file whole.
bool replaceFileDurably(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return syncDirectory(directoryOf(path));
}

std::string unusedDamagedName(const std::string& path) {
    const std::string base = path + ".damaged-" + std::to_string(std::time(nullptr));
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {
    load();
}

std::unique_ptr<SettingsStore>& SettingsStore::instanceSlot() {
    static std::unique_ptr<SettingsStore> slot;
    return slot;
}

SettingsStore& SettingsStore::instance() {
    std::unique_ptr<SettingsStore>& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SettingsStore>(FileUtils::instance().writablePath() + "settings.json");
    return *slot;
}

void SettingsStore::resetInstanceForTests(const std::string& filePath) {
    instanceSlot() = std::make_unique<SettingsStore>(filePath);
}

template <typename Wanted>
Wanted SettingsStore::read(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Wanted{};
    return std::visit([](const auto& stored) { return convert<Wanted>(stored); }, it->second);
}

bool SettingsStore::contains(const std::string& key) const {
    return values_.count(key) != 0;
}

bool SettingsStore::getBool(const std::string& key) const {
    return read<bool>(key);
}
int SettingsStore::getInteger(const std::string& key) const {
    return read<int>(key);
}
float SettingsStore::getFloat(const std::string& key) const {
    return read<float>(key);
}
double SettingsStore::getDouble(const std::string& key) const {
    return read<double>(key);
}
std::string SettingsStore::getString(const std::string& key) const {
    return read<std::string>(key);
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, value);
}
bool SettingsStore::setInteger(const std::string& key, int value) {
    return set(key, value);
}
bool SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, value);
}
bool SettingsStore::setDouble(const std::string& key, double value) {
    return set(key, value);
}
bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, value);
}

bool SettingsStore::set(const std::string& key, Value value) {
    values_.insert_or_assign(key, std::move(value));
    return flush();
}

void SettingsStore::load() {
    FileRead file = readFile(filePath_);
    if (file.missing) return;
    if (file.bytes) {
        if (auto values = decodeStore<decltype(values_)>(*file.bytes)) {
            values_ = std::move(*values);
            return;
        }
    }
    damagedFileInPlace_ = !keepDamagedFileAside();
}

bool SettingsStore::keepDamagedFileAside() {
    if (::rename(filePath_.c_str(), unusedDamagedName(filePath_).c_str()) != 0) return false;
    syncDirectory(directoryOf(filePath_));
    return true;
}

bool SettingsStore::flush() {
    if (damagedFileInPlace_) damagedFileInPlace_ = !keepDamagedFileAside();
    if (damagedFileInPlace_) return false;
    return replaceFileDurably(filePath_, encodeStore(values_));
}

}  // namespace engine
