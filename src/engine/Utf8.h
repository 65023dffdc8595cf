#pragma once
// Strict UTF-8: the one decoder every reader of outside text goes through. Overlong forms, surrogates
// (U+D800..U+DFFF) and code points above U+10FFFF are malformed. Any thread.

#include <string>
#include <string_view>

namespace engine {

/// Decoding and encoding of UTF-8 text.
class Utf8 {
  public:
    /// Code point that decodeNext() reports for a malformed sequence.
    static constexpr char32_t kMalformed = 0xFFFFFFFF;

    /// True when every byte of `text` belongs to a well-formed sequence.
    static bool isValid(std::string_view text);
    /// The code point at `pos`, advancing past it; kMalformed for a malformed sequence, which is then
    /// skipped up to the first byte that cannot belong to it (at least one byte). `pos` < text.size().
    static char32_t decodeNext(std::string_view text, size_t& pos);
    /// The code points of `text`, malformed sequences left out.
    static std::u32string decode(std::string_view text);
    /// Appends the UTF-8 form of `codePoint` (at most U+10FFFF) to `out`.
    static void append(std::string& out, char32_t codePoint);
    /// The UTF-8 form of `text`.
    static std::string encode(std::u32string_view text);
};

}  // namespace engine
