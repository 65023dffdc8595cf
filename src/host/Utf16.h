#pragma once
// UTF-8 <-> UTF-16 for strings crossing into a Java runtime, whose own "UTF" calls use modified UTF-8
// (surrogates encoded one by one), which is not what the game's strings are.

#include <string>

namespace host {

/// Converts between UTF-8 and UTF-16; malformed input becomes U+FFFD instead of failing.
class Utf16 {
  public:
    /// UTF-16 of UTF-8 `text`; each malformed, overlong or surrogate sequence becomes one U+FFFD.
    static std::u16string fromUtf8(const std::string& text);
    /// UTF-8 of UTF-16 `text`; each unpaired surrogate becomes U+FFFD.
    static std::string toUtf8(const std::u16string& text);
};

}  // namespace host
