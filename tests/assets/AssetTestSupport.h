// Helpers shared by the asset tests: where the assets are and what the manifest lists.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace asset_test {

// Directory named by the environment variable `name` (set by CTest); empty when unset.
inline std::filesystem::path envDir(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

inline std::filesystem::path assetDir() {
    return envDir("KAVO_ASSET_DIR");
}
inline std::filesystem::path sourceDir() {
    return envDir("KAVO_SOURCE_DIR");
}

// Whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Entries of assets/manifest.txt in file order, without comment and blank lines.
inline std::vector<std::string> manifestEntries() {
    std::vector<std::string> entries;
    std::istringstream lines(readFile(sourceDir() / "assets" / "manifest.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') entries.push_back(line);
    }
    return entries;
}

inline std::set<std::string> manifestSet() {
    auto entries = manifestEntries();
    return {entries.begin(), entries.end()};
}

inline bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Manifest entries whose name ends in `suffix`.
inline std::vector<std::string> manifestWithSuffix(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& entry : manifestEntries()) {
        if (endsWith(entry, suffix)) out.push_back(entry);
    }
    return out;
}

// The string-table rules the game's loader follows: records split at ';', pieces at '=', both
// trimmed of blanks and quotes; a record needs two pieces; the first definition of a key wins.
inline std::string trimTableChars(const std::string& text) {
    const char* chars = " \t\v\r\n\"'";
    auto begin = text.find_first_not_of(chars);
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(chars) - begin + 1);
}

inline std::vector<std::string> splitTable(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        auto at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces.push_back(trimTableChars(text.substr(start)));
            break;
        }
        if (at > start) pieces.push_back(trimTableChars(text.substr(start, at - start)));
        start = at + 1;
    }
    return pieces;
}

inline std::map<std::string, std::string> parseStringTable(const std::string& text) {
    std::map<std::string, std::string> table;
    for (const auto& record : splitTable(text, ';')) {
        auto pieces = splitTable(record, '=');
        if (pieces.size() >= 2) table.emplace(pieces[0], pieces[1]);
    }
    return table;
}

inline const std::vector<std::string>& languageFolders() {
    static const std::vector<std::string> folders = {"en.lproj", "ja.lproj", "zh-Hans.lproj",
                                                     "zh-Hant.lproj"};
    return folders;
}

// Code points of a UTF-8 text; an invalid byte gives U+FFFD so that a font check notices it.
inline std::vector<std::uint32_t> codePoints(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xe  ? 2
                    : (byte >> 3) == 0x1e ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? byte : byte & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// keys.txt: one key per line, optionally a tab and its conversions separated by blanks.
inline std::map<std::string, std::vector<std::string>> expectedKeys() {
    std::map<std::string, std::vector<std::string>> keys;
    std::istringstream lines(readFile(sourceDir() / "assets" / "strings" / "keys.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        auto tab = line.find('\t');
        std::vector<std::string> convs;
        if (tab != std::string::npos) {
            std::istringstream words(line.substr(tab + 1));
            for (std::string word; words >> word;) convs.push_back(word);
        }
        keys[line.substr(0, tab)] = convs;
    }
    return keys;
}

}  // namespace asset_test
