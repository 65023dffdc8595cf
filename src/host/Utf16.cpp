/*
 * Converts strings by looping over whole code points: one helper decodes at a position and
 * advances it, another encodes, so malformed input costs a replacement character and the loop goes
 * on.
 */
#include "host/Utf16.h"

#include <cstdint>

#include "engine/Utf8.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point of UTF-8 `text` at `pos`; a malformed sequence becomes U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& pos) {
    char32_t codePoint = engine::Utf8::decodeNext(text, pos);
    return codePoint == engine::Utf8::kMalformed ? kReplacement : codePoint;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200, give
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

char32_t decodeUtf16(const std::u16string& text, size_t& pos) {
    const char16_t unit = text[pos++];
    // Only a complete pair consumes two units; a high surrogate at the end or before another
    // character consumes one, and that character is decoded next.
    if (isHighSurrogate(unit) && pos < text.size() && isLowSurrogate(text[pos])) {
        return 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (text[pos++] - 0xDC00));
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit)) return kReplacement;
    return unit;
}

}  // namespace

std::u16string Utf16::fromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) appendUtf16(out, decodeUtf8(text, pos));
    return out;
}

std::string Utf16::toUtf8(const std::u16string& text) {
    std::string out;
    // One unit needs at most three bytes; a pair needs four for its two units.
    out.reserve(text.size() * 3);
    for (size_t pos = 0; pos < text.size();) engine::Utf8::append(out, decodeUtf16(text, pos));
    return out;
}

}  // namespace host
