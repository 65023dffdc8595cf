#include "host/Utf16.h"

#include <cstdint>

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// A multi-byte sequence as announced by its lead byte: continuation bytes, payload bits of the lead,
// smallest code point it may encode (anything smaller is an overlong form).
struct Sequence {
    int length;
    unsigned char leadMask;
    char32_t minimum;
};

Sequence sequenceFor(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return {1, 0x1F, 0x80};
    if ((lead & 0xF0) == 0xE0) return {2, 0x0F, 0x800};
    if ((lead & 0xF8) == 0xF0) return {3, 0x07, 0x10000};
    return {0, 0, 0};
}

// Decodes one code point at `pos` and advances past it; a malformed sequence yields U+FFFD and
// advances by the bytes that belonged to it (at least one).
char32_t decodeUtf8(const std::string& text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    const Sequence sequence = sequenceFor(lead);
    if (sequence.length == 0) return kReplacement;
    const int length = sequence.length;
    char32_t value = lead & sequence.leadMask;
    const char32_t minimum = sequence.minimum;
    for (int i = 0; i < length; ++i) {
        if (pos >= text.size() || !isContinuation(static_cast<unsigned char>(text[pos]))) return kReplacement;
        value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate) return kReplacement;
    return value;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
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
    if (isHighSurrogate(unit) && pos < text.size() && isLowSurrogate(text[pos])) {
        return 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (text[pos++] - 0xDC00));
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit)) return kReplacement;
    return unit;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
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
    out.reserve(text.size() * 3);
    for (size_t pos = 0; pos < text.size();) appendUtf8(out, decodeUtf16(text, pos));
    return out;
}

}  // namespace host
