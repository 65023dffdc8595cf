/*
 * Keeps typed settings in memory and mirrors them to one JSON file. Loading turns each readable
 * entry of the file into a variant; a getter finds the variant under its key and converts it to
 * the type asked for, and a setter replaces it and rewrites the whole file. Three flags steer the
 * writing: one tells whether the file still matches memory, the two others block writes while a
 * damaged or unreadable file is in the way. A write handed out for another thread has to finish
 * before the next one starts, so that writes land in the order they were made.
 */
#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/BackgroundWrites.h"
#include "engine/DurableFile.h"
#include "engine/FileUtils.h"
#include "engine/NumberText.h"
#include "engine/Utf8.h"

namespace engine {
using nlohmann::json;

namespace {

// ---- Conversions between the stored type and the asked type ----

int intFromDouble(double number) {
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(number)) return 0;
    // A cast of a double outside the range of int is undefined, so the bounds are settled first:
    // 3e9 gives INT_MAX.
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(number);
}

bool boolFromText(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    // Any other text counts by its number: "2" gives true, "0" and a text that is no number give
    // false.
    std::optional<double> number = parseDouble(text);
    return number && *number != 0.0 && !std::isnan(*number);
}

// The order of the branches matters: equal types, then anything to text, then text to anything,
// which leaves only pairs of bool and number types for the last three. Text becomes a number by
// way of double and a second convert(), so "7.9" asked for as int goes through 7.9 and
// intFromDouble() to 7.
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
        // NaN differs from 0, so without its own test it would read as true.
        return stored != 0 && !std::isnan(static_cast<double>(stored));
    } else if constexpr (std::is_same_v<Wanted, int>) {
        return intFromDouble(static_cast<double>(stored));
    } else {
        // Wanted is float or double here. An int beyond 2^24 may lose its last digits as a float:
        // 16777217 becomes 16777216.
        return static_cast<Wanted>(stored);
    }
}

// ---- The file format: {"key": {"type": "int", "value": 3}, ...} ----
// Non-finite numbers are kept as the texts "nan", "inf" and "-inf" (JSON has no literal for them);
// strings that are not valid UTF-8 are kept as hexadecimal bytes under "hex" instead of "value".

std::string toHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The byte must be unsigned: as a signed char, 0xC3 would be negative and its shift would
    // index outside kDigits. Here it gives "c3".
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
        // from_chars reports success after a single good digit, so "4g" is caught only by the
        // check that both characters were used.
        if (ec != std::errc{} || ptr != hex.data() + i + 2) return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
}

template <typename Floating>
json encodeFloating(Floating number) {
    // The JSON library dumps a non-finite number as null, which decodeFloating() refuses, so the
    // entry would be lost at the next load.
    if (std::isfinite(number)) return number;
    return std::isnan(number) ? "nan" : (number > 0 ? "inf" : "-inf");
}

template <typename Floating>
std::optional<Floating> decodeFloating(const json& value) {
    // Integers pass too, so a 3.0 that was rewritten as 3 still reads.
    if (value.is_number()) return value.get<Floating>();
    if (value == "nan") return std::numeric_limits<Floating>::quiet_NaN();
    if (value == "inf") return std::numeric_limits<Floating>::infinity();
    if (value == "-inf") return -std::numeric_limits<Floating>::infinity();
    return std::nullopt;
}

// An int as written, or as a whole-number float ("7.0") that another writer may have made of it.
std::optional<int> decodeInt(const json& value) {
    if (value.is_number_integer()) {
        // The range is tested before get<int>(), which narrows without a check: 3000000000 is
        // refused instead of turning into another number.
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return value.get<int>();
    }
    if (!value.is_number_float()) return std::nullopt;
    double number = value.get<double>();
    // 7.0 passes and 7.5 is refused: a fraction means that the value does not fit its type, and
    // the caller drops the entry.
    if (number != std::trunc(number) || number < INT_MIN || number > INT_MAX) return std::nullopt;
    return static_cast<int>(number);
}

// The type tag brings a value back as the same variant alternative, since JSON itself does not
// tell a float from a double. Strings that are not UTF-8 need the hex form because dump() throws
// on them.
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
    else if (Utf8::isValid(stored))
        return {{"type", "string"}, {"value", stored}};
    else
        return {{"type", "string"}, {"hex", toHex(stored)}};
}

template <typename Value>
std::optional<Value> decodeEntry(const json& entry) {
    // contains() has to come before each operator[], which on a const JSON object requires that
    // the key exists.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) return std::nullopt;
    const std::string type = entry["type"];
    // Tested ahead of "value", because an entry written as hex has no such member and would be
    // dropped by the check below.
    if (type == "string" && entry.contains("hex") && entry["hex"].is_string()) {
        std::optional<std::string> bytes = fromHex(entry["hex"]);
        return bytes ? std::optional<Value>(*bytes) : std::nullopt;
    }
    if (!entry.contains("value")) return std::nullopt;
    const json& value = entry["value"];
    if (type == "bool" && value.is_boolean()) return Value(value.get<bool>());
    if (type == "int") {
        std::optional<int> number = decodeInt(value);
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    if (type == "string" && value.is_string()) return Value(value.get<std::string>());
    if (type == "float") {
        std::optional<float> number = decodeFloating<float>(value);
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    if (type == "double") {
        std::optional<double> number = decodeFloating<double>(value);
        return number ? std::optional<Value>(*number) : std::nullopt;
    }
    // Reached by an unknown type and by a bool or string tag whose value is of another kind.
    return std::nullopt;
}

// The map type is a parameter here and in decodeStore() because its variant is private to
// SettingsStore and cannot be named by a free function.
template <typename Map>
std::string encodeStore(const Map& values) {
    // A default json is null; starting from an object makes an empty store write {}, which
    // decodeStore() accepts.
    json document = json::object();
    for (const auto& [key, value] : values)
        document[key] = std::visit([](const auto& stored) { return encodeEntry(stored); }, value);
    return document.dump(1, '\t') + "\n";
}

template <typename Map>
struct DecodedStore {
    Map values;
    size_t droppedEntries = 0;  // entries of an unknown type or a value that does not fit it
};

// Nothing when the text is no JSON object; otherwise every entry that can be read, the others dropped alone.
template <typename Map>
std::optional<DecodedStore<Map>> decodeStore(const std::string& text) {
    // Text that does not parse gives a discarded value, which is no object either, so one test
    // covers both cases.
    json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    DecodedStore<Map> decoded;
    for (const auto& [key, entry] : document.items()) {
        if (auto value = decodeEntry<typename Map::mapped_type>(entry))
            decoded.values.emplace(key, std::move(*value));
        else
            ++decoded.droppedEntries;
    }
    return decoded;
}

// ---- Files ----

struct FileRead {
    bool missing = false;
    std::optional<std::string> bytes;  // nothing when the file exists but cannot be read
    int error = 0;                     // errno of the failed open or read
};

FileRead readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT counts as missing. Any other failure, such as a denied permission, leaves
    // `missing` false and `bytes` unset, and load() then refuses to write over the file.
    if (fd < 0) return {errno == ENOENT, std::nullopt, errno};
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // Saved first, because close() may change errno.
            int error = errno;
            ::close(fd);
            return {false, std::nullopt, error};
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    // An empty file yields an empty string, not nothing, so load() treats it as damaged rather
    // than unreadable.
    return {false, std::move(bytes)};
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : filePath_(std::move(filePath)) {
    load();
}

// instance() and resetInstanceForTests() share this slot, so a replaced store is what the next
// instance() returns.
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

// later_ is searched first, so a value set for later hides the older one: with 4 in values_ and 5
// in later_, the key reads 5 before any write.
template <typename Wanted>
Wanted SettingsStore::read(const std::string& key) const {
    const Value* stored = nullptr;
    if (auto later = later_.find(key); later != later_.end())
        stored = &later->second;
    else if (auto now = values_.find(key); now != values_.end())
        stored = &now->second;
    if (!stored) return Wanted{};
    return std::visit([](const auto& value) { return convert<Wanted>(value); }, *stored);
}

bool SettingsStore::contains(const std::string& key) const {
    return values_.count(key) != 0 || later_.count(key) != 0;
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

// The parameter's type picks the variant alternative in each of these setters, and a key takes the
// type of its last set: setFloat() on a key that held an int makes it a float.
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
    later_.erase(key);  // set now: the newer value wins
    // A value the file holds already needs no durable write (the game stores the same version name, the
    // same featured puzzle and the like at every start).
    if (fileCurrent_ && holds(key, value)) return true;
    // Memory changes before the write, so the value reads back even when flush() fails.
    // fileCurrent_ is then false, and setting the same value again retries the write.
    values_.insert_or_assign(key, std::move(value));
    return flush();
}

// Leaves values_ and fileCurrent_ alone, since the file still matches values_. When a key occurs
// twice in `entries`, the last one wins.
void SettingsStore::setIntegersLater(const std::vector<std::pair<std::string, int>>& entries) {
    for (const auto& [key, value] : entries) later_.insert_or_assign(key, value);
}

std::function<void()> SettingsStore::takePendingWrite() {
    // Merged before the checks below, so the values stay readable even when no write can be handed
    // out.
    for (auto& [key, value] : later_) values_.insert_or_assign(key, std::move(value));
    later_.clear();
    if (damagedFileInPlace_) damagedFileInPlace_ = !DurableFile::moveDamagedAside(filePath_);
    if (unreadableFileInPlace_ || damagedFileInPlace_) {
        fileCurrent_ = false;
        return {};
    }
    // A write taken earlier must end first, or two could replace the same file in either order.
    waitForBackgroundWrite();
    backgroundWriteTaken_ = true;
    // Whether the write lands is known only later: the next change writes again whatever it finds.
    fileCurrent_ = false;
    // The text is encoded here, on the calling thread, and captured with the path by value: the
    // returned function touches no member, and later sets do not change what it writes.
    return [path = filePath_, bytes = encodeStore(values_)] { DurableFile::replace(path, bytes); };
}

void SettingsStore::waitForBackgroundWrite() {
    // Spares the wait when no write has been taken since the last one.
    if (!backgroundWriteTaken_) return;
    BackgroundWrites::instance().waitUntilDone();
    backgroundWriteTaken_ = false;
}

bool SettingsStore::holds(const std::string& key, const Value& value) const {
    auto it = values_.find(key);
    // Variants are equal only when they hold the same type, so an int 1 does not match true and
    // the set is written. NaN never equals itself and is written each time.
    return it != values_.end() && it->second == value;
}

void SettingsStore::load() {
    FileRead file = readFile(filePath_);
    // The defaults fit this case: no values, and a file counted as current.
    if (file.missing) return;
    if (!file.bytes) {
        // Not damage: the file may be whole and only out of reach (permissions, another user). Overwriting
        // it with defaults would lose everything in it.
        unreadableFileInPlace_ = true;
        fileCurrent_ = false;
        std::fprintf(stderr, "kavo: cannot read the settings in %s (%s); running on defaults, the file is left as it is\n",
                     filePath_.c_str(), std::strerror(file.error));
        return;
    }
    auto decoded = decodeStore<decltype(values_)>(*file.bytes);
    if (!decoded) {
        // When the move fails the flag stays up, and flush() and takePendingWrite() each try it
        // again before writing.
        damagedFileInPlace_ = !DurableFile::moveDamagedAside(filePath_);
        fileCurrent_ = false;
        return;
    }
    values_ = std::move(decoded->values);
    // With entries dropped the file holds more than values_, so the next set writes even a value
    // already held, and that write leaves the dropped entries out.
    fileCurrent_ = decoded->droppedEntries == 0;
    // The file stays in use with what could be read; the whole of it is kept for inspection.
    if (decoded->droppedEntries > 0) DurableFile::copyDamagedAside(filePath_, *file.bytes);
}

bool SettingsStore::flush() {
    waitForBackgroundWrite();  // an older picture of the store must not land over this one
    // Lowered first, so that every early return below leaves the file marked as not current.
    fileCurrent_ = false;
    if (unreadableFileInPlace_) return false;
    // The damaged file has to be out of the way before replace(), which would overwrite it.
    if (damagedFileInPlace_) damagedFileInPlace_ = !DurableFile::moveDamagedAside(filePath_);
    if (damagedFileInPlace_) return false;
    fileCurrent_ = DurableFile::replace(filePath_, encodeStore(values_));
    return fileCurrent_;
}

}  // namespace engine
