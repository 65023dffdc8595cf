#include "core/LocalizedString.h"

#include <cctype>
#include <cstring>
#include <map>

#include "core/TextFields.h"
#include "engine/DeviceLanguage.h"
#include "engine/FileUtils.h"
#include "engine/Utf8.h"

namespace {

std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> texts;
    return texts;
}

void parseInto(const std::string& text, std::map<std::string, std::string>& out) {
    for (const std::string& record : split(text, ';')) {
        std::vector<std::string> pieces = split(record, '=');
        // A record needs a key and a text; an empty quoted text trims away with the record's end.
        if (pieces.size() < 2) continue;
        out.emplace(pieces[0], pieces[1]);  // the first occurrence wins
    }
}

/// The language folder the table was loaded from, so that a reset can take it off the search paths again.
std::string& loadedFolder() {
    static std::string folder;
    return folder;
}

bool loadTable() {
    auto& files = engine::FileUtils::instance();
    loadedFolder() = localizedFolderForDevice();
    files.addSearchPath(loadedFolder());
    auto text = files.readWholeFile("Localizable.strings");
    if (!text || text->empty() || !engine::Utf8::isValid(*text)) return false;
    parseInto(*text, table());
    return true;
}

}  // namespace

std::string localizedFolderForDevice() {
    switch (engine::DeviceLanguage::language()) {
        case engine::LanguageType::Japanese:
            return "ja.lproj";
        case engine::LanguageType::ChineseTraditional:
            return "zh-Hant.lproj";
        case engine::LanguageType::ChineseSimplified:
            return "zh-Hans.lproj";
        default:
            return "en.lproj";
    }
}

void resetLocalizedStringTable() {
    table().clear();
    if (loadedFolder().empty()) return;
    auto& files = engine::FileUtils::instance();
    std::vector<std::string> kept;
    for (const std::string& path : files.searchPaths())
        if (path != loadedFolder() + "/") kept.push_back(path);
    files.setSearchPaths(kept);
    loadedFolder().clear();
}

const char* LocalizedString(const char* key, const char* fallback) {
    if (!key) return fallback;
    if (table().empty() && !loadTable()) return fallback;
    auto it = table().find(key);
    return it == table().end() ? fallback : it->second.c_str();
}

std::string trim(const std::string& text, const std::string& characters) {
    size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces = textfields::splitDroppingEmpty(text, delimiter);
    for (std::string& piece : pieces) piece = trim(piece, kLocalizedTrimCharacters);
    return pieces;
}

namespace localized {

namespace {

// Widths and precisions above this are refused: printf would allocate for them (a precision of 622460724
// costs gigabytes), and no text of the game needs more than a few columns.
constexpr int kMaxFormatWidth = 64;

// Skips the digits at `i`; false when they give a number above kMaxFormatWidth.
bool skipBoundedNumber(std::string_view format, size_t& i) {
    int value = 0;
    for (; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i) {
        value = value * 10 + (format[i] - '0');
        if (value > kMaxFormatWidth) return false;
    }
    return true;
}

}  // namespace

bool formatConversionsMatch(std::string_view format, std::string_view expected) {
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i >= format.size()) return false;
        if (format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
        if (!skipBoundedNumber(format, i)) return false;
        if (i < format.size() && format[i] == '.' && !skipBoundedNumber(format, ++i)) return false;
        bool isLong = false;
        if (i < format.size() && format[i] == 'l') {
            isLong = true;
            ++i;
        }
        if (i >= format.size()) return false;
        char kind;
        switch (format[i]) {
            case 'd':
            case 'i':
                kind = isLong ? 'l' : 'i';
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                kind = 'f';
                break;
            case 's':
                kind = isLong ? '?' : 's';
                break;
            default:
                return false;  // '*', '$', '%n' and everything else the code never passes
        }
        if (next >= expected.size() || expected[next] != kind) return false;
        ++next;
    }
    return next == expected.size();
}

}  // namespace localized
