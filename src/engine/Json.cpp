/*
 * Parses text into a JSON value after checks on its length, NUL bytes and nesting, and reads
 * members of such values with a fallback in place of errors. The readers share one lookup that
 * yields a null pointer for a non-object or a missing key, so they treat both cases just like a
 * value of the wrong type.
 */
#include "engine/Json.h"

#include <cstdint>
#include <limits>

namespace engine {
namespace {

// nlohmann builds and destroys values recursively in places, so deep nesting is refused before parsing.
// Brackets inside strings do not count; the parser itself judges everything else.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With the limit of 64, the 64th open bracket passes and the 65th ends the scan.
            if (++depth > kMaxJsonDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

const nlohmann::json* memberOf(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text) {
    // The parser stops at a NUL byte as if the text ended there, which would accept "{}\0anything".
    bool hasNul = text.find('\0') != std::string_view::npos;
    // The length is tested before the nesting, so an overlong text is not scanned for brackets.
    if (text.size() > kMaxJsonBytes || hasNul || !nestingWithinLimit(text)) return std::nullopt;
    nlohmann::json value =
        nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string jsonString(const nlohmann::json& object, std::string_view key, std::string_view fallback) {
    const nlohmann::json* value = memberOf(object, key);
    if (value == nullptr || !value->is_string()) return std::string(fallback);
    return value->get_ref<const std::string&>();
}

int jsonInt(const nlohmann::json& object, std::string_view key, int fallback) {
    const nlohmann::json* value = memberOf(object, key);
    if (value == nullptr) return fallback;
    // Unsigned values must be asked for first: is_number_integer() is true for them too, and
    // reading one beyond the int64 range as signed would change its value. 3000000000, for
    // example, exceeds int and gives the fallback.
    if (value->is_number_unsigned()) {
        auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : fallback;
    }
    if (value->is_number_integer()) {
        auto number = value->get<std::int64_t>();
        bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(number) : fallback;
    }
    return fallback;
}

const nlohmann::json& jsonArray(const nlohmann::json& object, std::string_view key) {
    // Static, because the caller receives a reference that must outlive this call.
    static const nlohmann::json emptyArray = nlohmann::json::array();
    const nlohmann::json* value = memberOf(object, key);
    return value != nullptr && value->is_array() ? *value : emptyArray;
}

}  // namespace engine
