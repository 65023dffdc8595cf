#pragma once
// Texts looked up by key in the device language's "Localizable.strings", and the parser's helpers.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The text of `key` in the device language, or `fallback` (callers pass the key) when the key is missing or
/// the table cannot be loaded. The table is loaded on first use and kept; the texts stay valid for the
/// process.
const char* LocalizedString(const char* key, const char* fallback);

/// Splits at each one-character delimiter, trimming every piece; empty pieces between adjacent delimiters
/// vanish.
std::vector<std::string> split(const std::string& text, char delimiter);
/// Removes `characters` from both ends of `text`.
std::string trim(const std::string& text, const std::string& characters);

/// The characters a string table's records and pieces are trimmed of.
inline constexpr const char* kLocalizedTrimCharacters = " \t\v\r\n\"'";

/// The language folder that the device language selects: "en.lproj", "ja.lproj", "zh-Hans.lproj" or
/// "zh-Hant.lproj".
std::string localizedFolderForDevice();
/// Forgets the loaded table (tests, and a language switch at start-up).
void resetLocalizedStringTable();

namespace localized {

/// True when the printf conversions of `format` are exactly `expected`, one letter each: 'i' int, 'l' long,
/// 'f' double, 's' string. Formats with '*', '%n', positional arguments or a width or precision above 64 never
/// match.
bool formatConversionsMatch(std::string_view format, std::string_view expected);

template <class T>
constexpr char conversionOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, int>)
        return 'i';
    else if constexpr (std::is_same_v<U, long>)
        return 'l';
    else if constexpr (std::is_floating_point_v<U>)
        return 'f';
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return 's';
    else
        static_assert(sizeof(T) == 0, "unsupported format argument");
}

}  // namespace localized

/// A printf format filled with `args`, of any length; the caller's own literal formats only.
template <class... Args>
std::string formatText(const char* format, Args... args) {
    char small[128];
    int size = std::snprintf(small, sizeof small, format, args...);
    if (size < 0) return {};
    if (static_cast<size_t>(size) < sizeof small) return std::string(small, static_cast<size_t>(size));
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<size_t>(size));
    return out;
}

/// The localized text of `key` used as a printf format with `args`; when its conversions do not match the
/// arguments (a translation fault), the key itself is shown instead of formatting with the wrong types.
template <class... Args>
std::string formatLocalized(const char* key, Args... args) {
    const char* format = LocalizedString(key, key);
    static constexpr char expected[] = {localized::conversionOf<Args>()..., '\0'};
    if (!localized::formatConversionsMatch(format, expected)) return key;
    return formatText(format, args...);
}
