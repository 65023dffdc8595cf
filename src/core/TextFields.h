#pragma once
// Reading fields out of stored and handed-over text: numbers that never throw, and the two split rules (one
// keeps empty fields, one drops them). The toolkit's and the string table's helpers are these same functions.

#include <cstddef>
#include <string>
#include <vector>

namespace textfields {

/// strtol with `base`, narrowed (clamped) to int; `index` receives the characters consumed. Never throws.
int parseInt(const std::string& text, std::size_t* index = nullptr, int base = 10);
/// strtof; `index` receives the characters consumed. Never throws.
float parseFloat(const std::string& text, std::size_t* index = nullptr);
/// Splits at each delimiter keeping empty pieces between delimiters; a trailing delimiter adds nothing.
std::vector<std::string> splitKeepingEmpty(const std::string& text, char delimiter);
/// Splits at each delimiter dropping the empty pieces: adjacent, leading and trailing delimiters add nothing.
std::vector<std::string> splitDroppingEmpty(const std::string& text, char delimiter);
/// Whole seconds since the epoch.
long nowSeconds();

}  // namespace textfields
