#pragma once
// Reading JSON from outside the program (downloads, files) without exceptions and with limits that keep
// hostile input from exhausting memory or the stack.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Longest text that parseJson() accepts, in bytes.
inline constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
/// Deepest nesting of arrays and objects that parseJson() accepts.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text` as one JSON value; empty when it is malformed, too long or nested too deeply. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text);

/// The string under `key` of `object`; `fallback` when `object` is no object or the value is missing or no
/// string.
std::string jsonString(const nlohmann::json& object, std::string_view key, std::string_view fallback = "");

/// The integer under `key` of `object`; `fallback` when `object` is no object or the value is missing, no
/// integer or outside the range of int.
int jsonInt(const nlohmann::json& object, std::string_view key, int fallback = 0);

/// The array under `key` of `object`; an empty array when `object` is no object or the value is missing or
/// no array. The reference lives as long as `object` (or the program, for the empty array).
const nlohmann::json& jsonArray(const nlohmann::json& object, std::string_view key);

}  // namespace engine
