/*
 * Converts between UTF-8 bytes and code points. All decoding runs through decodeNext(), which
 * moves the caller's position: the lead byte fixes the length, each continuation byte adds six
 * bits, and isAllowed() judges the finished value. isValid() stops at the first malformed
 * sequence, while decode() drops it and goes on.
 */
#include "engine/Utf8.h"

namespace engine {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte announces; 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// `length` indexes kSmallest, so it must be 1 to 4. C0 80 gives 0 with length 2, below 0x80, and
// is refused.
bool isAllowed(char32_t codePoint, int length) {
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};  // below: an overlong form
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint >= kSmallest[length] && codePoint <= 0x10FFFF && !surrogate;
}

}  // namespace

char32_t Utf8::decodeNext(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    const int length = sequenceLength(lead);
    if (length == 0) return kMalformed;
    // The mask keeps the lead's payload bits: for E2 82 AC, 0x7F >> 3 is 0x0F, leaving 2, which
    // grows to 0x82 and then 0x20AC.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // A cut-off sequence ends at the byte that broke it, which starts the next one.
        if (pos >= text.size() || !isContinuation(static_cast<unsigned char>(text[pos]))) return kMalformed;
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    return isAllowed(codePoint, length) ? codePoint : kMalformed;
}

bool Utf8::isValid(std::string_view text) {
    // No step here: decodeNext() consumes at least one byte, so the loop ends.
    for (size_t pos = 0; pos < text.size();)
        if (decodeNext(text, pos) == kMalformed) return false;
    return true;
}

std::u32string Utf8::decode(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this is an upper bound.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t codePoint = decodeNext(text, pos);
        if (codePoint != kMalformed) out.push_back(codePoint);
    }
    return out;
}

void Utf8::append(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 gives C3 A9: the top bits 3, then the low six, 0x29.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Utf8::encode(std::u32string_view text) {
    std::string out;
    // Exact for ASCII only; longer forms make the string grow.
    out.reserve(text.size());
    for (char32_t codePoint : text) append(out, codePoint);
    return out;
}

}  // namespace engine
